package com.jumprun.engine;

/**
 * The Java side of the boundary between the game engine and the host activity.
 *
 * <p>Host calls: the engine takes {@link #currentActivity()} and calls one of its void methods by
 * name, taking as many {@code String} parameters as the call has arguments (for example
 * {@code ShowADOnPause()} or {@code ShowVideo(String object, String method, String value)}). The
 * method runs on the engine's main thread, which waits for it; a missing method or an exception it
 * throws is cleared by the engine and written to the game's log as that call's failure.
 *
 * <p>Host messages: {@link #sendMessage} may be called from any thread; the engine delivers the
 * message on its main thread at the start of its next frame.
 *
 * <p>The activity's input and lifecycle: {@link #touch}, {@link #pause}, {@link #resume},
 * {@link #back} and {@link #surfaceChanged} may be called from any thread (the activity calls
 * them on its main thread); each is queued and applied by the engine on its main thread before
 * its next frame, in the order called. Each returns whether the game took it: false while no game
 * is running (before it started or after it ended) or for a value it refuses.
 */
public final class HostBridge {
    private static volatile Object currentActivity;

    private HostBridge() {}

    /**
     * Makes {@code activity} the target of the engine's host calls (the activity calls this in
     * onCreate, and with null in onDestroy). With null, every host call fails.
     */
    public static void setCurrentActivity(Object activity) {
        currentActivity = activity;
    }

    /** The activity host calls go to, or null. Read by the engine at every host call. */
    public static Object currentActivity() {
        return currentActivity;
    }

    /**
     * Queues a host message: the engine calls {@code method} of its scene object named
     * {@code object} with {@code value} (a null value reads as ""). Safe from any thread.
     *
     * @throws NullPointerException when {@code object} or {@code method} is null
     * @throws IllegalStateException when no engine is receiving host messages (not started yet,
     *     or already shut down); the message is not queued
     */
    public static native void sendMessage(String object, String method, String value);

    /** {@link #touch} actions: MotionEvent's ACTION_DOWN, ACTION_UP, ACTION_MOVE, ACTION_CANCEL. */
    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_UP = 1;
    public static final int TOUCH_MOVE = 2;
    public static final int TOUCH_CANCEL = 3;

    /**
     * One pointer's press, movement or release: {@code pointerId} is MotionEvent's pointer id
     * (0 to 31), {@code action} one of the TOUCH_ constants (pass ACTION_POINTER_DOWN and
     * ACTION_POINTER_UP as TOUCH_DOWN and TOUCH_UP for the pointer they name; TOUCH_CANCEL ends
     * every pointer without a click), {@code x} and {@code y} the position in surface pixels with
     * the origin at the top left, as MotionEvent gives them.
     */
    public static native boolean touch(int pointerId, int action, float x, float y);

    /** The activity's onPause: the game holds still (game time and sound) until {@link #resume}. */
    public static native boolean pause();

    /** The activity's onResume: the game goes on from where it held. */
    public static native boolean resume();

    /**
     * The back key: in a level the game does what its pause button does; on its home scene
     * nothing, leaving is the host app's business.
     */
    public static native boolean back();

    /** The drawing surface's size in pixels (surfaceChanged), which touch positions refer to. */
    public static native boolean surfaceChanged(int width, int height);
}
