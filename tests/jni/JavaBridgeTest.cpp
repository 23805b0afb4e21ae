// Drives the game's ad messages into a real Java VM, the way the phone's Java side receives them.

#include "bridge/privateMessage.h"
#include "engine/jni/JniJavaBridge.h"
#include "engine/services/Services.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

namespace {

// Fallback handed to makeJniPlatform. It does no work and answers false to a Java call, so no
// entry read back by takeCalls can come from here.
class NullPlatform : public engine::Platform {
public:
    void openUrl(const std::string&) override {}
    bool callStaticVoidJavaMethod(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    void exitProcess(int) override {}
};

// A process can hold only one Java VM, so each suite runs in its own process (see tests/CMakeLists.txt) and
// the first one to ask decides whether the ad manager's class is on the class path.
JNIEnv* javaEnv(bool withAdManager) {
    // These outlive the call so that later tests in the process reuse the one VM. The env belongs
    // to the thread that created the VM and must not be used from another.
    static JavaVM* vm = nullptr;
    static JNIEnv* env = nullptr;
    static bool createdWith = false;
    if (vm == nullptr) {
        // Must stay alive and unchanged until JNI_CreateJavaVM returns, because options[0] points
        // into its buffer.
        std::string classPath =
            std::string("-Djava.class.path=") + (withAdManager ? FURBELLIA_JNI_CLASSES : "");
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs"); // leave the test's signal handling alone
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the VM does not know makes creation fail instead of being skipped silently.
        args.ignoreUnrecognized = JNI_FALSE;
        void* envOut = nullptr;
        if (JNI_CreateJavaVM(&vm, &envOut, &args) != JNI_OK) {
            ADD_FAILURE() << "the Java VM did not start";
            return nullptr;
        }
        env = static_cast<JNIEnv*>(envOut);
        createdWith = withAdManager;
    }
    // If the first call passed true, a later javaEnv(false) gets null and its test skips, rather
    // than running with the wrong class path.
    return createdWith == withAdManager ? env : nullptr;
}

// Returns the Java side's record of calls, each name followed by a semicolon, or "<no class>" when
// the class cannot be found. Tests sharing a VM compare the whole text, so they rely on each read
// also emptying the record.
std::string takeCalls(JNIEnv* env) {
    jclass cls = env->FindClass("com/quillbeck/furbellia/AdmobManager");
    if (cls == nullptr) {
        // A failed FindClass leaves an exception pending, and most JNI calls are not allowed until
        // it is cleared.
        env->ExceptionClear();
        return "<no class>";
    }
    jmethodID take = env->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, take));
    const char* chars = env->GetStringUTFChars(text, nullptr);
    // Copied before the release below, after which chars is no longer valid.
    std::string result(chars);
    env->ReleaseStringUTFChars(text, chars);
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
    return result;
}

void useJavaPlatform(JNIEnv* env) {
    engine::Services::reset();
    engine::Services::setPlatform(engine::makeJniPlatform(std::make_unique<NullPlatform>(), env));
}

} // namespace

TEST(JavaAdManagerPresent, EachAdMessageCallsItsJavaMethodAndNothingElseCallsJava) {
    JNIEnv* env = javaEnv(true);
    if (env == nullptr) GTEST_SKIP() << "the VM in this process was started for the other suite";
    useJavaPlatform(env);

    for (const char* message :
         {"showSlot1", "showSlotB", "hideSlotB", "showSlot2", "ShowSlot1", "rateus", "icon1"})
        privateMessage(message);

    // The first three messages give one entry each, in sending order. The other four add nothing,
    // including "ShowSlot1", which differs from "showSlot1" only in its first letter.
    EXPECT_EQ(takeCalls(env), "ShowInterstitialAd;ShowBannerAd;HideBannerAd;");
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST(JavaAdManagerPresent, AMissingMethodIsANoOpWithNoPendingException) {
    JNIEnv* env = javaEnv(true);
    if (env == nullptr) GTEST_SKIP() << "the VM in this process was started for the other suite";
    engine::JniJavaBridge bridge(env);

    EXPECT_FALSE(bridge.callStaticVoidMethod("com/quillbeck/furbellia/AdmobManager", "NoSuchAd", "()V"));
    // The name exists here but the signature does not: JNI looks a method up by both, so (I)V
    // misses where ()V succeeds below.
    EXPECT_FALSE(bridge.callStaticVoidMethod("com/quillbeck/furbellia/AdmobManager", "ShowBannerAd", "(I)V"));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(bridge.callStaticVoidMethod("com/quillbeck/furbellia/AdmobManager", "ShowBannerAd", "()V"));
    EXPECT_EQ(takeCalls(env), "ShowBannerAd;");
}

TEST(JavaAdManagerMissing, AdMessagesDoNothingAndTheVmStaysHealthy) {
    JNIEnv* env = javaEnv(false);
    if (env == nullptr) GTEST_SKIP() << "the VM in this process was started for the other suite";
    useJavaPlatform(env);

    for (const char* message : {"showSlot1", "showSlotB", "hideSlotB"})
        privateMessage(message);

    // Checked before any further JNI call, since a pending exception would spoil the lookups that
    // follow.
    EXPECT_FALSE(env->ExceptionCheck());
    // The VM still answers ordinary calls after the failed lookups.
    jclass integer = env->FindClass("java/lang/Integer");
    ASSERT_NE(integer, nullptr);
    jmethodID parse = env->GetStaticMethodID(integer, "parseInt", "(Ljava/lang/String;)I");
    jstring text = env->NewStringUTF("42");
    EXPECT_EQ(env->CallStaticIntMethod(integer, parse, text), 42);
    EXPECT_FALSE(env->ExceptionCheck());
}
