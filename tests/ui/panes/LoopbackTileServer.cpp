/*
 * Draws one PNG tile in memory, then listens on a free loopback port and answers the first request
 * line of each connection with that tile. The path of each answered request is appended to
 * `requests`, which lets tests see which tiles the page fetched. `TileUrl` builds the page's tile
 * template from the port the system chose. A socket disconnects after its reply and is deleted
 * once it has disconnected.
 */
#include "ui/panes/LoopbackTileServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace panetest {

LoopbackTileServer::LoopbackTileServer()
{
    // The whole tile is filled with Body() and a 4-pixel pen traces its border in Edge(), so
    // sampling a grab away from tile seams finds the body colour.
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(Body());
    {
        QPainter painter(&image);
        painter.setPen(QPen(Edge(), 4));
        painter.drawRect(0, 0, 256, 256);
    }
    // The PNG is encoded straight into `tile`; every reply sends these same bytes and uses their
    // size as Content-Length.
    QBuffer buffer(&tile);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    // Port 0 lets the system pick a free port, which serverPort() reports afterwards.
    EXPECT_TRUE(listen(QHostAddress::LocalHost, 0)) << errorString().toStdString();
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // One request per connection; the head is all it takes.
                if (!socket->canReadLine() || socket->property("answered").toBool())
                    return;
                // For "GET /15/1/2.png HTTP/1.1" the split gives three parts and "/15/1/2.png" is
                // recorded; a line without a space records an empty string.
                const QList<QByteArray> line = socket->readLine().trimmed().split(' ');
                requests.push_back(line.size() > 1 ? QString::fromLatin1(line[1]) : QString());
                // Set before replying, so further readyRead signals on this socket neither answer
                // again nor record a second path.
                socket->setProperty("answered", true);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                              + QByteArray::number(tile.size()) + "\r\nConnection: close\r\n\r\n" + tile);
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LoopbackTileServer::TileUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(serverPort());
}

}  // namespace panetest
