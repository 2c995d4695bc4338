package com.jumprun.test;

/**
 * Has currentActivity() and sendMessage but none of the input and lifecycle natives (a HostBridge
 * from before they existed): binding it must fail, naming the first one missing.
 */
public final class WithoutInputNatives {
    private WithoutInputNatives() {}

    public static Object currentActivity() { return null; }

    public static native void sendMessage(String object, String method, String value);
}
