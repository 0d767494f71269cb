/*
 * Supplies what the program's map pane runs on: the tile address from the environment or the
 * default, the map page's path, and the host and port a connection probe checks. ForProgram puts
 * these together and keeps its probe alive inside the returned services.
 */
#include "ui/panes/MapPaneServices.h"

#include "platform/Paths.h"
#include "ui/panes/CExplorer1.h"

#include <QFileInfo>
#include <QUrl>

QString MapTileUrl()
{
    if (qEnvironmentVariableIsSet("KESTROV_MAP_TILE_URL"))
        return qEnvironmentVariable("KESTROV_MAP_TILE_URL");
    return QString::fromLatin1(kDefaultTileUrl);
}

QString MapPagePath()
{
    const QString inWorkingFolder = Paths::Join(Paths::WorkingFolder(), QStringLiteral("map.htm"));
    if (QFileInfo::exists(inWorkingFolder))
        return inWorkingFolder;
    return Paths::Join(Paths::ProgramFolder(), QStringLiteral("map.htm"));
}

std::optional<ProbeAddress> ProbeAddressOf(const QString& tileUrl)
{
    if (tileUrl.isEmpty())
        return std::nullopt;
    const QUrl url(tileUrl);
    const QString scheme = url.scheme().toLower();
    // The port defaults by scheme. Any other scheme gets -1, which fails the check below unless
    // the address names its own port.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    const int port = url.port(defaultPort);
    if (!url.isValid() || url.host().isEmpty() || port <= 0)
        return std::nullopt;
    return ProbeAddress{url.host(), port};
}

MapPaneServices MapPaneServices::ForProgram(std::function<void(const GpsFix&)> positionChange)
{
    const QString tileUrl = MapTileUrl();
    // An unusable address still builds a probe, with an empty host and port 0.
    const ProbeAddress address = ProbeAddressOf(tileUrl).value_or(ProbeAddress{});
    auto probe = std::make_shared<SystemNetProbe>(address.host, address.port);
    MapPaneServices services{*probe,  std::move(positionChange), ImageSource::Resources(), MapPagePath(),
                             tileUrl, CExplorer1::Make};
    services.ownedProbe = std::move(probe);
    return services;
}
