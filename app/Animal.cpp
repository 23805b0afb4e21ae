/*
 * Turns the saved animal number into one the game can use, and a number into its voice file name;
 * a missing key reads as 0, so it logs nothing.
 */
#include "app/Animal.h"

#include "app/GameConstants.h"
#include "engine/base/Log.h"
#include "engine/services/Services.h"

namespace game {

int readAnimal() {
    int value = engine::Services::store().getIntegerForKey(keys::kAnimal, 0);
    if (value >= 0 && value <= 2) return value;
    engine::log("store", "saved animal " + std::to_string(value) + " is not 0..2; playing with the cat");
    return 0;
}

std::string animalVoice(int animal) {
    switch (animal) {
    case 0:
        return "m_cat.mp3";
    case 1:
        return "m_lion.mp3";
    case 2:
        return "m_zebra.mp3";
    default:
        return "";
    }
}

} // namespace game
