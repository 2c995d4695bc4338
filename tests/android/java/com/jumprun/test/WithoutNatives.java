package com.jumprun.test;

/** Has the engine class's currentActivity() but no native sendMessage: binding it must fail. */
public final class WithoutNatives {
    private WithoutNatives() {}

    public static Object currentActivity() { return null; }
}
