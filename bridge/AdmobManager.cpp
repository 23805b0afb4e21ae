#include "bridge/AdmobManager.h"

#include "engine/services/Services.h"

namespace {

void callJava(const char* method) {
    // The outcome of the lookup is deliberately ignored: no ad manager means no ad, never an error.
    engine::Services::platform().callStaticVoidJavaMethod(AdmobManager::kJavaClass, method, "()V");
}

} // namespace

void AdmobManager::ShowInterstitialAd() {
    callJava("ShowInterstitialAd");
}
void AdmobManager::ShowBannerAd() {
    callJava("ShowBannerAd");
}
void AdmobManager::HideBannerAd() {
    callJava("HideBannerAd");
}
