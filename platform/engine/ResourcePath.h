// How the drawing part turns resource names (pictures, sheets, fonts) into
// full paths: through the file search order once the file utilities install
// their lookup; the name itself until then.
#pragma once

#include <functional>
#include <string>

namespace engine {

using ResourcePathResolver = std::function<std::string(const std::string&)>;

// Installs the lookup (null restores the identity). Main thread, before loading.
void setResourcePathResolver(ResourcePathResolver resolver);
// The full path of a name; never fails (an unknown name comes back as it is).
std::string resolveResourcePath(const std::string& name);

} // namespace engine
