package com.jumprun.bench;

/** A host activity for the JNI benchmark: host methods that only count their calls. */
public class BenchActivity {
    /** Calls that arrived. */
    public long calls = 0;

    public void ShowADOnPause() { calls++; }

    public void ShowVideo(String object, String method, String value) { calls++; }
}
