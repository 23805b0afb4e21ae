#pragma once

#include <string>

namespace game {

/// The chosen animal as saved under "spa". Only 0..2 can come from the game's own writes; anything else reads
/// as the cat so no screen is ever left without an animal.
int readAnimal();

/// "m_cat.mp3", "m_lion.mp3" or "m_zebra.mp3".
std::string animalVoice(int animal);

} // namespace game
