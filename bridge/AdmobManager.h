#pragma once

/// The native face of the app's Java ad manager. Each call asks the Java side once and returns at once; when
/// the Java class or method is missing (as on the desktop) the call does nothing.
class AdmobManager {
public:
    AdmobManager() = delete;
    /// Class path of the Java class, as the Java bridge looks it up.
    static constexpr const char* kJavaClass = "com/quillbeck/furbellia/AdmobManager";

    static void ShowInterstitialAd();
    static void ShowBannerAd();
    static void HideBannerAd();
};
