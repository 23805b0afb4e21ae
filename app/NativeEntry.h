#pragma once

// The Java environment the phone's loader hands over. Only the Java bridge needs the JDK's headers, so the
// type stays opaque here; the desktop passes null.
struct JNIEnv_;

extern "C" {
/// Called by the Java side once the native library is loaded (and by the desktop `main`). Creates the
/// GameApplication of the current run (the run owns it and ends it); a second call in the same run destroys
/// the first and starts over with a new one.
void furbellia_native_init(JNIEnv_* env);
}

namespace game {

class GameApplication;

/// The application the native entry made for the current run, or null before the first call.
GameApplication* currentApplication();
/// Destroys the current run's application now (one made outside any run: before the process ends, so it
/// goes before the engine's own statics).
void releaseApplication();

} // namespace game
