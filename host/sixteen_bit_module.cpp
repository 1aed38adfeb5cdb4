// The stand-in for the 16-bit paint program's module: painthost loads it when it plays host
// kind 0, so that the system knows a module named "Photoshop". It holds nothing.
namespace {
[[maybe_unused]] const char kModuleRole[] = "the 16-bit program module of host kind 0";
}
