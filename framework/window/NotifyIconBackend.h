#pragma once

#include "framework/gfx/GfxTypes.h"

#include <functional>
#include <memory>
#include <string>

class CImage;

// What the user did on a notification-area icon.
enum class ENotifyIconClick
{
    LeftUp,
    RightUp,
    DoubleClick,
};

// The desktop's side of one notification-area (tray) icon: Qt's tray icon,
// which uses a StatusNotifierItem host on the session bus or an XEmbed tray on
// X11, whichever the desktop has; a fake in tests. CNotifyIcon owns one for
// each icon while the icon is shown; destroying it takes the icon away.
class INotifyIconBackend
{
public:
    // screenPoint: where the cursor was at the click.
    using ClickHandler = std::function<void(ENotifyIconClick click, POINT screenPoint)>;

    virtual ~INotifyIconBackend() = default;
    // Shows the icon; false when the desktop has no notification area now.
    // onClick runs on the GUI thread for every click while the icon exists.
    virtual bool Show(const CImage& icon, const std::string& tip, ClickHandler onClick) = 0;
    virtual void Update(const CImage& icon, const std::string& tip) = 0;
    // The icon's place on the screen; empty when the desktop does not say.
    virtual RECT Rect() const = 0;
};

using NotifyIconBackendFactory = std::function<std::unique_ptr<INotifyIconBackend>()>;

// Replaces the desktop's notification area for every icon added from now on
// (tests); an empty factory brings the desktop's back.
void SetNotifyIconBackendFactory(NotifyIconBackendFactory factory);
