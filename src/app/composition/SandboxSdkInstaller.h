#pragma once
// The outside SDKs of this build, bound in the application container: on desktop their sandboxes
// (the consent platform and the Google ad SDK), both following the sandbox file of the persistent
// data folder (or the resource of that name), and the consent service over the platform.
namespace services {

class Container;

class SandboxSdkInstaller {
public:
    // The sandbox file, the stage and both SDK stand-ins, plain objects made on request.
    static void Install(Container& container);
    // The consent service and all its interfaces, plain object, at start (the consent slot).
    static void InstallConsentService(Container& container);
};

} // namespace services
