#pragma once
// Identity constants of the application.
namespace services {

class AppStatic {
public:
    // The application identifier: names the configuration resource and is part of the remote
    // priority address.
    static constexpr const char* UniqueAppId = "com.glimmerwear.brightvale";
    // Short product name for build output; nothing reads it at run time.
    static constexpr const char* BuildFileShortName = "BrightvaleCouple";
};

} // namespace services
