package com.quillbeck.furbellia;

/** Stands in for the app's ad manager: remembers which of its entry points the game called. */
public final class AdmobManager {
    private static final StringBuilder calls = new StringBuilder();

    private AdmobManager() {}

    public static void ShowInterstitialAd() { calls.append("ShowInterstitialAd;"); }

    public static void ShowBannerAd() { calls.append("ShowBannerAd;"); }

    public static void HideBannerAd() { calls.append("HideBannerAd;"); }

    public static String takeCalls() {
        String all = calls.toString();
        calls.setLength(0);
        return all;
    }
}
