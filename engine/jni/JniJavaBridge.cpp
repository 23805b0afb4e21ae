/*
 * Reaches static Java methods through JNI and wraps that in a platform which passes links and
 * process exits on to the one it owns. The environment pointer is only borrowed and JNI ties it to
 * one thread, so calls must come from that thread while the VM lives.
 */
#include "engine/jni/JniJavaBridge.h"

#include <jni.h>

namespace engine {

bool JniJavaBridge::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                         const std::string& signature) {
    if (env_ == nullptr) return false;
    JNIEnv* env = env_;
    jclass cls = env->FindClass(classPath.c_str());
    if (cls == nullptr) {
        // FindClass raises NoClassDefFoundError; leaving it pending would break the next JNI call.
        env->ExceptionClear();
        return false;
    }
    // No arguments are passed on, so the signature must take none and return void, as ()V does.
    jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (id == nullptr) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        return false;
    }
    env->CallStaticVoidMethod(cls, id);
    // Whatever the Java side throws is its own business; the game carries on.
    if (env->ExceptionCheck()) env->ExceptionClear();
    // Local references otherwise last until native code returns to Java, so repeated calls would
    // pile them up.
    env->DeleteLocalRef(cls);
    return true;
}

namespace {

class JniPlatform : public Platform {
public:
    JniPlatform(std::unique_ptr<Platform> base, JNIEnv_* env) : base_(std::move(base)), bridge_(env) {}
    void openUrl(const std::string& url) override { base_->openUrl(url); }
    bool callStaticVoidJavaMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature) override {
        return bridge_.callStaticVoidMethod(classPath, method, signature);
    }
    void exitProcess(int status) override { base_->exitProcess(status); }

private:
    std::unique_ptr<Platform> base_;
    JniJavaBridge bridge_;
};

} // namespace

std::unique_ptr<Platform> makeJniPlatform(std::unique_ptr<Platform> base, JNIEnv_* env) {
    return std::make_unique<JniPlatform>(std::move(base), env);
}

} // namespace engine
