#pragma once
// One server row of the server panel, and the selected-server tile under the connect button.
//
// 68 high: the icon, the label line and the server's name (plain text, cut with an ellipsis),
// and at the right ServerSpeed (the rocket for the best server, the database icon and, with the
// white-list counters, "<left>/<limit> GB" with a ring of the remaining share for the white-list
// server, then the speed in mbps). Red border with the selected look, else the hint colour;
// while it has the keyboard focus, the focus fill, a 2-wide ring inside the border (white in the
// dark theme, dark in the light one) and a 1.03 scale.
//
// Press (and the keyboard's select): an available server runs, through the 2 s debouncer,
// resetSearch, then selectQuickConnect (quick-connect row) or selectServer, then connect, each
// awaited; an unavailable server only asks for the needs-a-higher-plan popup. The debouncer is
// the one of the control that shows the tile (the whole server panel shares one, so that a
// double click does not connect twice when the list reorders under the pointer), and it is
// required. A flag that cannot be drawn is logged to the log given (may be null).
//
// setModel shows another row in the same tile: the list keeps a server's tile across renders,
// so neither the keyboard focus nor a press that is still being handled loses its tile.

#include "presentation/screens/home/widgets/server_list/server_rows.h"

#include "core/utils/input/debounce_service.h"
#include "data/models/traffic_info_model.h"

#include <QAbstractButton>
#include <QPixmap>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Focusable;
class LogHub;

// What the server panel calls: the tiles' steps and the list's reload.
class ServerTilePort {
public:
    virtual ~ServerTilePort() = default;
    [[nodiscard]] virtual QCoro::Task<> getServers() = 0;
    virtual void resetSearch() = 0;
    [[nodiscard]] virtual QCoro::Task<> selectQuickConnect() = 0;
    [[nodiscard]] virtual QCoro::Task<> selectServer(ServerModel server) = 0;
    [[nodiscard]] virtual QCoro::Task<> connect() = 0;
    virtual void setUnavailableServerForPopup(const ServerModel& server) = 0;
};

// "<speed> MBPS" in the set's language.
QString serverSpeedText(const ServerModel& server, const QString& languageCode);

class ServerListTile : public QAbstractButton {
public:
    ServerListTile(ServerTileModel model, std::shared_ptr<ServerTilePort> port, FocusNeighbours neighbours,
                   std::shared_ptr<DebounceService> debounce, LogHub* log = nullptr, QWidget* parent = nullptr);

    const ServerTileModel& model() const { return model_; }
    void setModel(ServerTileModel model, FocusNeighbours neighbours);
    ServerTileLook look() const;
    // The white-list counters shown beside the speed of a white-list server.
    void setWhiteListTraffic(std::optional<TrafficInfoModel> traffic);
    const std::optional<TrafficInfoModel>& whiteListTraffic() const { return whiteListTraffic_; }
    void onTap();

    QSize sizeHint() const override { return {320, 68}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] QCoro::Task<> connectServer();
    void makeFocusable(FocusNeighbours neighbours);
    void loadFlag();

    ServerTileModel model_;
    std::shared_ptr<ServerTilePort> port_;
    Focusable* focusable_;
    std::shared_ptr<DebounceService> debounce_;
    LogHub* log_;
    std::optional<TrafficInfoModel> whiteListTraffic_;
    QPixmap flag_;
    bool keyboardFocus_ = false;
};
