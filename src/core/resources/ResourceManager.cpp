/*
 * Keeps one process-wide ResourceManager. On first use it loads a resource module from a list of
 * folders, then serves its entries as bytes or decoded images. The instance pointer and the folder
 * list share instanceMutex. SetSearchFolders only changes what the next created instance searches,
 * so it has to come before the first GetInstance or after DestroyInstance. Each failed lookup logs
 * a line at type 3, level 3.
 */
#include "core/resources/ResourceManager.h"

#include "core/Logger.h"
#include "platform/Paths.h"

#include <QResource>

#include <mutex>
#include <utility>

namespace {

std::mutex instanceMutex;
// Left alone at exit unless destroyed: unregistering after Qt's own statics
// are gone would touch freed state.
ResourceManager* instance = nullptr;
QStringList searchFolders;  // empty: the working folder, then the program folder

void LogLine(const QString& message, const char* function)
{
    Logger::GetInstance().Log(message, QStringLiteral("ResourceManager"), QString::fromLatin1(function), 3, 3);
}

}  // namespace

ResourceManager& ResourceManager::GetInstance()
{
    std::lock_guard lock(instanceMutex);
    if (!instance) {
        instance = new ResourceManager();
    }
    return *instance;
}

void ResourceManager::DestroyInstance()
{
    ResourceManager* doomed;
    {
        std::lock_guard lock(instanceMutex);
        doomed = std::exchange(instance, nullptr);
    }
    // The instance is deleted outside the lock; a later GetInstance builds and loads a new one.
    delete doomed;
}

void ResourceManager::SetSearchFolders(QStringList folders)
{
    std::lock_guard lock(instanceMutex);
    searchFolders = std::move(folders);
}

ResourceManager::ResourceManager()
{
    // Called with instanceMutex held.
    const QStringList folders =
        searchFolders.isEmpty() ? QStringList{Paths::WorkingFolder(), Paths::ProgramFolder()} : searchFolders;
    QStringList rejected;
    const bool loaded =
        module.Load(folders, QString::fromLatin1(kModuleFileName), QString::fromLatin1(kMapRoot), &rejected);
    // Rejection reasons are logged whether or not some folder loaded in the end.
    for (const QString& reason : rejected) {
        LogLine(reason, "init");
    }
    if (!loaded) {
        LogLine(QString::fromLatin1(kModuleFileName) + QStringLiteral(" Load fail"), "init");
    }
}

ResourceManager::~ResourceManager() = default;

bool ResourceManager::IsLoaded() const
{
    return module.IsLoaded();
}

QByteArray ResourceManager::Entry(const QString& type, int id) const
{
    if (!module.IsLoaded()) {
        return {};
    }
    // The path is ":root/type/id": the two-string arg fills %1 and %2, and the following arg(id)
    // fills %3.
    const QResource entry(QStringLiteral(":%1/%2/%3").arg(QString::fromLatin1(kMapRoot), type).arg(id));
    return entry.isValid() ? entry.uncompressedData() : QByteArray();
}

QImage ResourceManager::Image(const char* kind, int id, QImage::Format format, const char* failure,
                              const char* function) const
{
    const QImage image = QImage::fromData(Entry(QString::fromLatin1(kind), id), "PNG");
    // Entries are decoded as PNG only. A missing entry gives empty bytes and so a null image,
    // which is logged with the caller's text.
    if (image.isNull()) {
        LogLine(QString::fromLatin1(failure), function);
        return {};
    }
    return image.convertToFormat(format);
}

QImage ResourceManager::GetIcon(int id) const
{
    // Icons keep their alpha in ARGB32, while GetBitmap converts to the opaque RGB32.
    return Image("icon", id, QImage::Format_ARGB32, "ICon NULL", "GetIcon");
}

QImage ResourceManager::GetBitmap(int id) const
{
    return Image("bitmap", id, QImage::Format_RGB32, "Bitmap NULL", "GetBitmap");
}

QByteArray ResourceManager::GetRes(int id, const QString& type) const
{
    QByteArray bytes = Entry(type, id);
    // An entry that exists but holds no bytes is logged the same way as a missing one.
    if (bytes.isEmpty()) {
        LogLine(QStringLiteral("Resource NULL"), "GetRes");
    }
    return bytes;
}
