// Bundled resources are compiled into this library; resources are reached as ":/<path>".
namespace strellis {
int ResourcesLinked() { return 1; }
} // namespace strellis
