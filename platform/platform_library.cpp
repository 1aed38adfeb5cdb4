// The platform is one shared library per process: one window system, one message queue and
// one atom table shared by the host, the installer and every loaded module.
namespace zt {
extern const char kPlatformName[] = "ztplatform";
}
