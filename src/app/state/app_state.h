#pragma once

#include "core/payload/connection_records.h"
#include "core/payload/proxy_records.h"
#include "foundation/records/record.h"
#include "foundation/records/shared.h"
#include "foundation/state/ring_buffer.h"
#include "shell/color/color_scheme.h"
#include "shell/layout/shell_types.h"

#include <QList>
#include <QString>
#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <memory>
#include <optional>
#include <string_view>

namespace norvane::app {

using core::Traffic;
using foundation::OrderedMap;
using foundation::OrderedSet;
using foundation::RingBuffer;
using foundation::Shared;
using shell::PageLabel;
using shell::ViewMode;
using shell::color::Brightness;

// The link to the core as the screens show it.
enum class CoreStatus { connecting, connected, disconnected };
BOOST_DESCRIBE_ENUM(CoreStatus, connecting, connected, disconnected)

// The size of the window's view.
struct ViewSize {
    double width = 0.0;
    double height = 0.0;

    bool operator==(const ViewSize&) const = default;
};
BOOST_DESCRIBE_STRUCT(ViewSize, (), (width, height))

// Placeholders of the toolkit: nothing here sets them, they keep their first values.
enum class SystemUiOverlayStyle { standard };
BOOST_DESCRIBE_ENUM(SystemUiOverlayStyle, standard)
struct ProfileOverrideModel {
    bool operator==(const ProfileOverrideModel&) const = default;
};
BOOST_DESCRIBE_STRUCT(ProfileOverrideModel, (), ())

// Measured node delays: test URL -> proxy name -> delay in ms (none: not measured).
using DelayMap = OrderedMap<QString, OrderedMap<QString, std::optional<int>>>;
using QueryMap = OrderedMap<core::QueryTag, QString>;

using LogBuffer = std::shared_ptr<const RingBuffer<core::Log>>;
using RequestBuffer = std::shared_ptr<const RingBuffer<core::TrackerInfo>>;
using TrafficBuffer = std::shared_ptr<const RingBuffer<Traffic>>;

inline constexpr qsizetype kLogCapacity = 1000;
inline constexpr qsizetype kRequestCapacity = 1000;
inline constexpr qsizetype kTrafficCapacity = 30;

// The running state that is not stored configuration. Collections compare by contents; the
// three ring buffers by identity (a change to one is published as a new buffer object).
struct AppState {
    bool isInit = false;
    bool backBlock = false;
    PageLabel pageLabel = PageLabel::xboard;
    QList<QString> packages;
    int sortNum = 0;
    ViewSize viewSize;
    double sideWidth = 0.0;
    Shared<DelayMap> delayMap;
    Shared<QList<core::Group>> groups;
    int checkIpNum = 0;
    Brightness brightness = Brightness::light;
    std::optional<qint64> runTime; // ms since start; none while stopped
    Shared<QList<core::ExternalProvider>> providers;
    std::optional<QString> localIp;
    RequestBuffer requests = RingBuffer<core::TrackerInfo>::create(kRequestCapacity);
    int version = 0;
    LogBuffer logs = RingBuffer<core::Log>::create(kLogCapacity);
    TrafficBuffer traffics = RingBuffer<Traffic>::create(kTrafficCapacity);
    Traffic totalTraffic;
    bool realTunEnable = false;
    bool loading = false;
    SystemUiOverlayStyle systemUiOverlayStyle = SystemUiOverlayStyle::standard;
    std::optional<ProfileOverrideModel> profileOverrideModel;
    Shared<QueryMap> queryMap;
    OrderedMap<QString, QString> selectedItemMap;
    OrderedMap<QString, OrderedSet<QString>> selectedItemsMap;
    CoreStatus coreStatus = CoreStatus::connecting;

    // The state at init: fresh buffers, the OS major version and the platform's brightness.
    [[nodiscard]] static AppState initial(int osMajorVersion, Brightness brightness);

    [[nodiscard]] ViewMode viewMode() const { return shell::viewModeForWidth(viewSize.width); }

    static constexpr foundation::FieldOptions fieldOptions(std::string_view field) {
        return {.compared = field != "profileOverrideModel"};
    }
    bool operator==(const AppState& other) const;
};
BOOST_DESCRIBE_STRUCT(AppState, (),
                      (isInit, backBlock, pageLabel, packages, sortNum, viewSize, sideWidth,
                       delayMap, groups, checkIpNum, brightness, runTime, providers, localIp,
                       requests, version, logs, traffics, totalTraffic, realTunEnable, loading,
                       systemUiOverlayStyle, profileOverrideModel, queryMap, selectedItemMap,
                       selectedItemsMap, coreStatus))

inline bool AppState::operator==(const AppState& other) const {
    return foundation::recordEquals(*this, other);
}

} // namespace norvane::app
