#include "bridge/privateMessage.h"

#include "bridge/AdmobManager.h"
#include "bridge/StoreLinks.h"
#include "engine/services/Services.h"
#include "engine/services/Trace.h"

void privateMessage(const std::string& message) {
    engine::Trace::emit("message", {{"text", message}});

    // Exact, case-sensitive and first match wins. Placements nobody serves ("cacheSlot1", "loadSlotBT", ...)
    // fall through on purpose, so screens may announce them freely.
    if (message == "rateUs") {
        engine::Services::platform().openUrl(bridge::rateUsLink());
    } else if (message == "moreGames") {
        engine::Services::platform().openUrl(bridge::moreGamesLink());
    } else if (message == "promo" || message == "cacheSlot1") {
    } else if (message == "showSlot1") {
        AdmobManager::ShowInterstitialAd();
    } else if (message == "cacheSlot2" || message == "showSlot2") {
    } else if (message == "showSlotB") {
        AdmobManager::ShowBannerAd();
    } else if (message == "hideSlotB") {
        AdmobManager::HideBannerAd();
    }
}
