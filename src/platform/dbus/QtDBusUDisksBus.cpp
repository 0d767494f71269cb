/*
 * Carries udisks2 calls over a Qt D-Bus connection and turns their replies into plain Qt values.
 * Call sends each message asynchronously and passes a UDisksReply to done when the pending call
 * finishes. Plain recursively unwraps variants, object paths, arrays, maps and structures.
 * ServiceAvailable checks whether udisks2 is running or can be started on demand.
 */
#include "platform/dbus/QtDBusUDisksBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QVariantMap>

QtDBusUDisksBus::QtDBusUDisksBus(QDBusConnection connection) : connection(std::move(connection)) {}

bool QtDBusUDisksBus::ServiceAvailable() const
{
    // Without a connection or its bus interface, no call is attempted.
    if (!connection.isConnected() || !connection.interface())
        return false;
    if (connection.interface()->isServiceRegistered(UDisks::kService))
        return true;
    // udisks2 is not running yet but may be startable by the bus. This call blocks, and an invalid
    // reply counts as unavailable.
    const QDBusReply<QStringList> activatable = connection.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(UDisks::kService);
}

void QtDBusUDisksBus::Call(const UDisksCall& call, Done done)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(UDisks::kService, call.objectPath, call.interface, call.method);
    message.setArguments(call.arguments);
    message.setInteractiveAuthorizationAllowed(call.interactive);
    // A timeoutMs of -1 leaves the bus's default.
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message, call.timeoutMs));
    // The watcher is the context, so the handler dies with it; the handler schedules the watcher's
    // own deletion.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         const QDBusMessage reply = finished->reply();
                         // The reply was copied first; deleteLater takes effect only back in the
                         // event loop.
                         finished->deleteLater();
                         UDisksReply result;
                         if (reply.type() == QDBusMessage::ErrorMessage) {
                             result.errorName = reply.errorName();
                             result.errorMessage = reply.errorMessage();
                             // A fallback name, because an empty errorName would read as success
                             // through Ok().
                             if (result.errorName.isEmpty())
                                 result.errorName = QStringLiteral("org.freedesktop.DBus.Error.Failed");
                         } else {
                             for (const QVariant& value : reply.arguments())
                                 result.values.append(Plain(value));
                         }
                         done(result);
                     });
}

QVariant QtDBusUDisksBus::Plain(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return Plain(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    // Any other type is already plain.
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return value;

    const QDBusArgument argument = value.value<QDBusArgument>();
    switch (argument.currentType()) {
    case QDBusArgument::ArrayType: {
        // The signature of the whole array, e.g. "ao" for object paths; those and "as" become a
        // QStringList of their items' strings.
        const QString signature = argument.currentSignature();
        QVariantList items;
        argument.beginArray();
        while (!argument.atEnd())
            items.append(Plain(argument.asVariant()));
        argument.endArray();
        if (signature == u"ao" || signature == u"as") {
            QStringList strings;
            for (const QVariant& item : items)
                strings.append(item.toString());
            return strings;
        }
        return items;
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            const QVariant key = Plain(argument.asVariant());
            const QVariant item = Plain(argument.asVariant());
            argument.endMapEntry();
            // Keys become strings through toString, so an integer key becomes its decimal text; a
            // repeated key keeps the last value.
            map.insert(key.toString(), item);
        }
        argument.endMap();
        return map;
    }
    case QDBusArgument::StructureType: {
        QVariantList fields;
        argument.beginStructure();
        while (!argument.atEnd())
            fields.append(Plain(argument.asVariant()));
        argument.endStructure();
        // A structure becomes a QVariantList of its fields in order.
        return fields;
    }
    // A basic value is taken out as a variant and unwrapped again.
    default: return Plain(argument.asVariant());
    }
}
