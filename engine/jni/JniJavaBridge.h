#pragma once

#include "engine/services/Platform.h"

#include <memory>
#include <string>

// Kept opaque here so that only the bridge's own source needs the JDK's headers.
struct JNIEnv_;

namespace engine {

/// Calls static no-argument Java methods through JNI, as the phone's Java side is reached.
class JniJavaBridge {
public:
    explicit JniJavaBridge(JNIEnv_* env) : env_(env) {}

    /// Looks the class up by its path ("com/example/Foo") and the static method by name and signature, calls
    /// it and releases the local class reference. A missing class or method clears the Java exception the
    /// lookup raised, so the VM is left as it was, and returns false.
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature);

private:
    JNIEnv_* env_;
};

/// A platform whose Java calls go through JNI; everything else is handed to `base`.
std::unique_ptr<Platform> makeJniPlatform(std::unique_ptr<Platform> base, JNIEnv_* env);

} // namespace engine
