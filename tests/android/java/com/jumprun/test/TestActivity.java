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

    /** Live Java threads with this name. */
    public static int threadsNamed(String name) {
        int n = 0;
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name)) n++;
        }
        return n;
    }
}
