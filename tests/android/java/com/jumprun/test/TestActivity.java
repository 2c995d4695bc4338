package com.jumprun.test;

import com.jumprun.engine.HostBridge;
import java.util.ArrayList;
import java.util.List;

/**
 * A host activity for the bridge tests: a few of the host methods, each recording its call. Some
 * host methods are missing on purpose (ShowADOnBack, KestuExit), some exist only in a form the
 * engine cannot call (static ShowVIVO, ShowTestChaPing returning a value, ShowADOnAnyWhere without
 * arguments only), and ShowADOnFinish throws.
 */
public class TestActivity {
    /** Separates the method name and the arguments of one recorded call. */
    public static final String SEPARATOR = "\u001f";

    private final List<String> calls = new ArrayList<>();
    private final List<Thread> answers = new ArrayList<>();
    /** Whether calls are recorded (off: only counted). */
    public volatile boolean recording = true;
    /** Whether ShowVideo answers with a host message from a Java thread of its own. */
    public volatile boolean answerVideos = false;
    /** Calls that arrived, recorded or not. */
    public volatile int callCount = 0;
    /** Name of the thread the last call arrived on. */
    public volatile String lastThread = "";

    private synchronized void record(String method, String... args) {
        callCount++;
        lastThread = Thread.currentThread().getName();
        if (!recording) return;
        StringBuilder entry = new StringBuilder(method);
        for (String a : args) entry.append(SEPARATOR).append(a);
        calls.add(entry.toString());
    }

    /** The recorded calls since the last take, in order. */
    public synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public void ShowADOnStart() { record("ShowADOnStart"); }
    public void ShowADOnPause() { record("ShowADOnPause"); }
    public void ShowADOnAnyWhere() { record("ShowADOnAnyWhere"); }
    public void ShowOPPO() { record("ShowOPPO"); }
    public void MoreGame() { record("MoreGame"); }

    public void ShowADOnFinish() {
        record("ShowADOnFinish");
        throw new IllegalStateException("advertisement service down");
    }

    public static void ShowVIVO() {}

    public String ShowTestChaPing() { return "not void"; }

    public void SetEmail(String object, String method, String value) { record("SetEmail", object, method, value); }

    public void ShowVideo(String object, String method, String value) {
        record("ShowVideo", object, method, value);
        if (!answerVideos) return;
        Thread answer = new Thread(() -> HostBridge.sendMessage(object, method, value), "video answer");
        synchronized (this) { answers.add(answer); }
        answer.start();
    }

    /** Waits for every answer ShowVideo started. */
    public void joinAnswers() throws InterruptedException {
        List<Thread> started;
        synchronized (this) {
            started = new ArrayList<>(answers);
            answers.clear();
        }
        for (Thread t : started) t.join();
    }

    /**
     * Sends one host message from a new Java thread and waits for it; gives what sendMessage threw
     * (as Throwable.toString()) or null.
     */
    public static String sendFromJavaThread(String object, String method, String value) throws InterruptedException {
        String[] thrown = new String[1];
        Thread t = new Thread(() -> {
            try {
                HostBridge.sendMessage(object, method, value);
            } catch (RuntimeException e) {
                thrown[0] = e.toString();
            }
        }, "host message sender");
        t.start();
        t.join();
        return thrown[0];
    }

    /**
     * Calls HostBridge's input and lifecycle methods from a new Java thread named "activity main",
     * one per line of {@code program} ("touch ID ACTION X Y", "pause", "resume", "back",
     * "surface W H"), and waits for it; gives what each returned, as '1' or '0'.
     */
    public static String inputFromJavaThread(String program) throws InterruptedException {
        StringBuilder results = new StringBuilder();
        Thread t = new Thread(() -> {
            for (String line : program.split("\n")) {
                String[] w = line.trim().split(" ");
                boolean taken;
                switch (w[0]) {
                    case "touch":
                        taken = HostBridge.touch(Integer.parseInt(w[1]), Integer.parseInt(w[2]),
                                Float.parseFloat(w[3]), Float.parseFloat(w[4]));
                        break;
                    case "pause": taken = HostBridge.pause(); break;
                    case "resume": taken = HostBridge.resume(); break;
                    case "back": taken = HostBridge.back(); break;
                    case "surface":
                        taken = HostBridge.surfaceChanged(Integer.parseInt(w[1]), Integer.parseInt(w[2]));
                        break;
                    default: throw new IllegalArgumentException(line);
                }
                results.append(taken ? '1' : '0');
            }
        }, "activity main");
        t.start();
        t.join();
        return results.toString();
    }

    /**
     * Starts a Java thread that makes {@code calls} calls of the input and lifecycle methods (a
     * finger going down, moving and up, the back key, pause and resume, in turn, ending with
     * every pointer up and the game resumed); {@link #joinFlood} waits for it and gives how many
     * calls the game took.
     */
    public static void startFlood(int calls) {
        flood = new Thread(() -> {
            int taken = 0;
            for (int i = 0; i < calls; ++i) {
                boolean ok;
                int pointer = i / 8 % 3;
                switch (i % 8) {
                    case 0: ok = HostBridge.touch(pointer, HostBridge.TOUCH_DOWN, i % 800, 100); break;
                    case 1: case 2: case 3: ok = HostBridge.touch(pointer, HostBridge.TOUCH_MOVE, i % 800, 200); break;
                    case 4: ok = HostBridge.touch(pointer, HostBridge.TOUCH_UP, 5, 5); break;
                    case 5: ok = HostBridge.back(); break;
                    case 6: ok = HostBridge.pause(); break;
                    default: ok = HostBridge.resume(); break;
                }
                if (ok) taken++;
            }
            HostBridge.touch(0, HostBridge.TOUCH_CANCEL, 0, 0);
            HostBridge.resume();
            floodTaken = taken;
        }, "activity main");
        flood.start();
    }

    private static Thread flood;
    private static volatile int floodTaken;

    /** Whether the flood's thread still runs. */
    public static boolean floodRunning() { return flood != null && flood.isAlive(); }

    /** Waits for the flood's thread; the calls the game took. */
    public static int joinFlood() throws InterruptedException {
        flood.join();
        return floodTaken;
    }

    /** Live Java threads with this name. */
    public static int threadsNamed(String name) {
        int n = 0;
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name)) n++;
        }
        return n;
    }
}
