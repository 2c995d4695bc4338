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
}
