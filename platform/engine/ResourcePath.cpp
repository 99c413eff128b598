/*
 * Passes resource names through one global resolver, replaced by each install; an empty one
 * returns names unchanged.
 */
#include "ResourcePath.h"

namespace engine {

namespace {
ResourcePathResolver g_resolver;
}

void setResourcePathResolver(ResourcePathResolver resolver) { g_resolver = std::move(resolver); }

std::string resolveResourcePath(const std::string& name) { return g_resolver ? g_resolver(name) : name; }

} // namespace engine
