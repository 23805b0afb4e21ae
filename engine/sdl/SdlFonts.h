#pragma once

#include "engine/base/Types.h"

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

/// Opened TrueType/OpenType fonts by path and pixel size, shared by text measuring and drawing. A font that
/// cannot be opened is reported once and gives null.
TTF_Font* openFont(const std::string& path, int pixelSize);
/// Size of a line of text as drawn (the text measurer of FileResources); a rough estimate when the font is
/// bad.
Size measureText(const std::string& path, const std::string& text, float fontSize);
/// Point size as the fonts are opened.
int fontPixelSize(float fontSize);
/// Closes every font (before TTF_Quit).
void closeFonts();

} // namespace engine::sdl
