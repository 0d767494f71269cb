/*
 * Builds a fake machine's drive state as files in one temporary folder: a mountinfo table, a sysfs
 * block tree, by-label and by-uuid link folders, and a swaps table. The devices, mounts and swaps
 * lists are the record. AddDevice, AddMount, AddDrive and AddSwap append to them and write only
 * the part they touch. Unplug and Replace edit the lists and call Write, which deletes the sysfs
 * tree and both link folders and rebuilds them from the lists. Sources hands the resulting paths
 * to the drive layer.
 */
#include "support/DriveFixture.h"

#include "support/FileFixtures.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testsupport {

namespace {

// The kernel's escapes in mountinfo and /proc/swaps.
QByteArray EscapeMountField(const QByteArray& raw)
{
    // Space, tab, newline and backslash become a backslash and three octal digits: ' ' (32) gives
    // "\040", '\\' (92) gives "\134".
    QByteArray out;
    for (char c : raw) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            out += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
        else
            out += c;
    }
    return out;
}

// udev's link names: bytes outside its plain set as "\xHH".
QByteArray EscapeUdevName(const QString& name)
{
    // Works on UTF-8 bytes, so each byte of a multibyte letter is escaped on its own. For example,
    // 'П' (0xD0 0x9F) gives "\xd0\x9f", and a space gives "\x20".
    QByteArray out;
    for (char c : name.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
                           || QByteArray("#+-.:=@_").contains(c);
        if (plain)
            out += c;
        else
            out += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
    }
    return out;
}

void Link(const QString& target, const QString& link)
{
    QDir().mkpath(QFileInfo(link).path());
    // QFile::link fails when the link name already exists, so writing the same device twice throws
    // unless Write has cleared the folders first.
    if (!QFile::link(target, link))
        throw std::runtime_error("cannot make a fixture link");
}

QString Clean(const QString& path)
{
    // Makes "/media/card/" and "/media/card" compare equal in DeviceAt and Unplug.
    return QDir::cleanPath(path);
}

}  // namespace

DriveFixture::DriveFixture()
{
    if (!dir.isValid())
        throw std::runtime_error("cannot make the drive fixture folder");
    // Writes an empty mountinfo and a swaps file with only its header line, so every source exists
    // before anything is added.
    Write();
}

void DriveFixture::AddDevice(const FixtureDevice& device)
{
    devices.push_back(device);
    // Tables are not rewritten here, so a mount added earlier that names this device keeps its
    // "0:id" number until the next table write; add the device first.
    WriteDevice(device);
}

void DriveFixture::AddMount(const FixtureMount& mount)
{
    mounts.push_back(mount);
    WriteTables();
}

void DriveFixture::AddDrive(const FixtureDevice& device, const QByteArray& mountPoint, const QString& fsType)
{
    // The device goes in before the mount so that WriteTables finds its major:minor.
    devices.push_back(device);
    FixtureMount mount;
    mount.mountPoint = mountPoint;
    mount.fsType = fsType;
    mount.device = device.name;
    mounts.push_back(mount);
    WriteDevice(device);
    WriteTables();
}

void DriveFixture::AddSwap(const QString& path)
{
    swaps.append(path);
    WriteTables();
}

FixtureDevice* DriveFixture::DeviceAt(const QString& root)
{
    // Matches the first mount at root that names an existing device. The returned pointer is into
    // devices and stays valid only until that vector changes.
    for (const FixtureMount& mount : mounts) {
        if (Clean(QString::fromUtf8(mount.mountPoint)) != Clean(root))
            continue;
        for (FixtureDevice& device : devices) {
            if (device.name == mount.device)
                return &device;
        }
    }
    return nullptr;
}

void DriveFixture::Unplug(const QString& root)
{
    if (FixtureDevice* device = DeviceAt(root)) {
        const QString name = device->name;
        // Drops every device with that name, then every mount at root. The folder made by
        // MakeFolder is left alone.
        std::erase_if(devices, [&](const FixtureDevice& each) { return each.name == name; });
    }
    std::erase_if(mounts,
                  [&](const FixtureMount& mount) { return Clean(QString::fromUtf8(mount.mountPoint)) == Clean(root); });
    Write();
}

void DriveFixture::Replace(const QString& root, unsigned major, unsigned minor, const QString& uuid)
{
    FixtureDevice* device = DeviceAt(root);
    if (!device)
        throw std::runtime_error("nothing mounted there to replace");
    device->major = major;
    device->minor = minor;
    device->uuid = uuid;
    // A full rewrite, because the new number moves the dev/block link and the new uuid moves the
    // by-uuid link.
    Write();
}

DriveSources DriveFixture::Sources() const
{
    DriveSources sources;
    sources.mountInfo = dir.filePath(QStringLiteral("mountinfo"));
    sources.sysfsRoot = dir.filePath(QStringLiteral("sys"));
    sources.byLabel = dir.filePath(QStringLiteral("by-label"));
    sources.byUuid = dir.filePath(QStringLiteral("by-uuid"));
    sources.swaps = dir.filePath(QStringLiteral("swaps"));
    return sources;
}

QString DriveFixture::MakeFolder(const QString& name) const
{
    const QString path = dir.filePath(QStringLiteral("mnt/") + name);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot make a fixture mount folder");
    return path;
}

void DriveFixture::Write() const
{
    const DriveSources sources = Sources();
    // The mnt folders are not under these, so mount points survive a rewrite.
    for (const QString& folder : {sources.sysfsRoot, sources.byLabel, sources.byUuid})
        QDir(folder).removeRecursively();
    for (const FixtureDevice& device : devices)
        WriteDevice(device);
    WriteTables();
}

void DriveFixture::WriteDevice(const FixtureDevice& device) const
{
    const DriveSources sources = Sources();
    const QString diskName = device.disk.isEmpty() ? device.name : device.disk;
    const QString diskFolder = sources.sysfsRoot + QStringLiteral("/devices/block/") + diskName;
    // The disk's attributes are written only when its removable file is absent, so the first
    // partition written sets them for all later ones.
    if (!QFileInfo::exists(diskFolder + QStringLiteral("/removable"))) {
        WriteFileBytes(diskFolder + QStringLiteral("/removable"), device.removable ? "1\n" : "0\n");
        WriteFileBytes(diskFolder + QStringLiteral("/ro"), device.diskReadOnly ? "1\n" : "0\n");
        QDir().mkpath(diskFolder + QStringLiteral("/holders"));
        if (!device.mmcType.isEmpty())
            WriteFileBytes(diskFolder + QStringLiteral("/device/type"), device.mmcType.toUtf8() + '\n');
    }
    // A whole disk is its own folder; a partition is a subfolder of its disk, and only a partition
    // gets partition and ro files.
    const QString folder = device.disk.isEmpty() ? diskFolder : diskFolder + u'/' + device.name;
    const QByteArray number = QByteArray::number(device.major) + ':' + QByteArray::number(device.minor);
    WriteFileBytes(folder + QStringLiteral("/dev"), number + '\n');
    WriteFileBytes(folder + QStringLiteral("/size"), QByteArray::number(device.sectors) + '\n');
    if (!device.disk.isEmpty()) {
        WriteFileBytes(folder + QStringLiteral("/partition"), "1\n");
        WriteFileBytes(folder + QStringLiteral("/ro"), device.readOnly ? "1\n" : "0\n");
    }
    QDir().mkpath(folder + QStringLiteral("/holders"));
    for (const QString& holder : device.holders)
        Link(QStringLiteral("../../") + holder, folder + QStringLiteral("/holders/") + holder);
    Link(folder, sources.sysfsRoot + QStringLiteral("/dev/block/") + QString::fromLatin1(number));
    Link(folder, sources.sysfsRoot + QStringLiteral("/class/block/") + device.name);
    // The label is escaped as udev names it, then turned back into a file name.
    if (!device.label.isEmpty())
        Link(QStringLiteral("../../") + device.name,
             sources.byLabel + u'/' + QFile::decodeName(EscapeUdevName(device.label)));
    if (!device.uuid.isEmpty())
        Link(QStringLiteral("../../") + device.name, sources.byUuid + u'/' + device.uuid);
}

void DriveFixture::WriteTables() const
{
    const DriveSources sources = Sources();
    QByteArray mountInfo;
    // Mount ids start at 20, one per line. A mount with no number and no matching device takes
    // "0:" and its id, so the third such mount gets "0:22".
    int id = 20;
    for (const FixtureMount& mount : mounts) {
        QString number = mount.number;
        if (number.isEmpty()) {
            number = QStringLiteral("0:%1").arg(id);
            for (const FixtureDevice& device : devices) {
                if (device.name == mount.device)
                    number = QStringLiteral("%1:%2").arg(device.major).arg(device.minor);
            }
        }
        QString source = mount.source;
        // With no explicit source, a mount is "/dev/" plus its device, or else its fs type, for
        // example "tmpfs".
        if (source.isEmpty())
            source = mount.device.isEmpty() ? mount.fsType : QStringLiteral("/dev/") + mount.device;
        mountInfo += QByteArray::number(id++) + " 1 " + number.toUtf8() + ' ' + EscapeMountField(mount.fsRoot.toUtf8())
                     + ' ' + EscapeMountField(mount.mountPoint) + " rw,relatime shared:1 - " + mount.fsType.toUtf8()
                     + ' ' + EscapeMountField(source.toUtf8()) + " rw\n";
    }
    WriteFileBytes(sources.mountInfo, mountInfo);

    QByteArray swapList = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n";
    for (const QString& swap : swaps)
        swapList += EscapeMountField(swap.toUtf8()) + "\t\tpartition\t1048572\t\t0\t\t-2\n";
    WriteFileBytes(sources.swaps, swapList);
}

}  // namespace testsupport
