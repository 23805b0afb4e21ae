#include "app/Animal.h"

#include "app/GameConstants.h"
#include "engine/services/Services.h"

namespace game {

int readAnimal() {
    int value = engine::Services::store().getIntegerForKey(keys::kAnimal, 0);
    return (value >= 0 && value <= 2) ? value : 0;
}

std::string animalVoice(int animal) {
    switch (animal) {
    case 0: return "m_cat.mp3";
    case 1: return "m_lion.mp3";
    case 2: return "m_zebra.mp3";
    default: return "";
    }
}

} // namespace game
