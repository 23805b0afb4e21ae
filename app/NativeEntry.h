#pragma once

// The Java environment the phone's loader hands over. Only the Java bridge needs the JDK's headers, so the
// type stays opaque here; the desktop passes null.
struct JNIEnv_;

extern "C" {
/// Called by the Java side once the native library is loaded (and by the desktop `main`). Creates the one
/// GameApplication; a second call in the same process destroys the first and starts over with a new one.
void furbellia_native_init(JNIEnv_* env);
}

namespace game {

class GameApplication;

/// The application the native entry made, or null before the first call.
GameApplication* currentApplication();
/// Destroys the application before the process ends, so it goes before the engine's own statics.
void releaseApplication();

} // namespace game
