#pragma once

#include <boost/describe/enum.hpp>

namespace norvane::app {

// The start-up stages, in the order the bootstrap runs them; `binding` covers the entry's own
// hooks and `preferences` the preference store's reports.
enum class AppBootstrapStage {
    binding,
    paths,
    version,
    globalState,
    preferences,
    window,
    completed
};
BOOST_DESCRIBE_ENUM(AppBootstrapStage, binding, paths, version, globalState, preferences, window,
                    completed)

} // namespace norvane::app
