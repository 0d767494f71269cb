/*
 * Builds drive descriptions from the mount table and sysfs. Visible keeps the last mount on each
 * point that shows a whole filesystem, and Describe fills it from its block device, its udev label
 * and UUID links, and a type from Classify. Listed, Find, FindDevice, TypeOf and StillMounted all
 * filter that list, so each of them rereads every source. A mount without a block device, such as
 * a network share, keeps device number 0 and gets only a root, a filesystem type and Remote or
 * Unknown.
 */
#include "platform/Drives.h"

#include "platform/SysBlock.h"

#include <QDir>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace {

// Network filesystems have no block device but are listed as remote drives.
bool IsRemoteFsType(const QString& fsType)
{
    // These are exact strings, so a type not spelled here, such as any other fuse variant, is
    // Unknown rather than Remote.
    static const QStringList remote{QStringLiteral("nfs"),        QStringLiteral("nfs4"),  QStringLiteral("cifs"),
                                    QStringLiteral("smb3"),       QStringLiteral("smbfs"), QStringLiteral("9p"),
                                    QStringLiteral("afs"),        QStringLiteral("ceph"),  QStringLiteral("glusterfs"),
                                    QStringLiteral("fuse.sshfs"), QStringLiteral("davfs")};
    return remote.contains(fsType);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// udev writes bytes outside its safe set as "\xHH" in link names.
QByteArray DecodeUdevEscapes(const std::string& name)
{
    // An escape needs a backslash, an 'x' and two hex digits, and anything short of that is copied
    // byte by byte. For example, "CARD\x20A" gives high 2 and low 0, so byte 32 is appended, i
    // skips the three escape characters, and the result is "CARD A".
    QByteArray out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const int high = HexValue(name[i + 2]);
            const int low = HexValue(name[i + 3]);
            if (high >= 0 && low >= 0) {
                out.append(static_cast<char>(high * 16 + low));
                i += 3;
                continue;
            }
        }
        out.append(name[i]);
    }
    return out;
}

// The name of the link in folder that points at the device (matched by the
// target's file name; the target itself is never opened).
QString LinkNameFor(const QString& folder, const QString& kernelName)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(folder.toStdString(), error);
    // A missing or unreadable folder yields "", which DriveInfo keeps as no label or no UUID.
    if (error)
        return QString();
    const std::string wanted = kernelName.toStdString();
    for (const fs::directory_entry& entry : it) {
        // Entries that are not links fail read_symlink and are skipped. A link to "../../sdb1"
        // matches kernel name "sdb1".
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.filename().native() == wanted)
            return QString::fromUtf8(DecodeUdevEscapes(entry.path().filename().native()));
    }
    return QString();
}

DriveType Classify(const SysBlock& sys, const BlockDevice& device, const QString& fsType)
{
    const QString& disk = device.diskName;
    // The first match wins. Optical disks and disc filesystems are CdRom before the removable flag
    // is read, and squashfs is Unknown on any disk, which keeps it out of Listed.
    if (disk.startsWith(QStringLiteral("sr")) || fsType == u"iso9660" || fsType == u"udf")
        return DriveType::CdRom;
    if (fsType == u"squashfs")
        return DriveType::Unknown;
    if (disk.startsWith(QStringLiteral("ram")) || disk.startsWith(QStringLiteral("zram")))
        return DriveType::RamDisk;
    if (sys.DiskAttribute(device, "removable") == u"1")
        return DriveType::Removable;
    // Built-in card slots report removable 0; the card's own type tells.
    if (disk.startsWith(QStringLiteral("mmcblk")) && sys.DiskAttribute(device, "device/type") == u"SD")
        return DriveType::Removable;
    return DriveType::Fixed;
}

}  // namespace

QString NormalizeRoot(const QString& path)
{
    // An empty path stays empty, so it never equals a real root. "/media/u/CARD//" and
    // "/media/u/CARD" both become "/media/u/CARD/", and "/" stays "/".
    if (path.isEmpty())
        return QString();
    QString root = QDir::cleanPath(path);
    if (!root.endsWith(u'/'))
        root += u'/';
    return root;
}

Drives::Drives(DriveSources sources) : sources(std::move(sources)) {}

std::vector<MountRecord> Drives::Mounts() const
{
    return MountTable::ReadMountInfo(sources.mountInfo);
}

DriveInfo Drives::Describe(const MountRecord& mount) const
{
    DriveInfo drive;
    drive.root = mount.mountPoint;
    drive.fsType = mount.fsType;
    const SysBlock sys(sources.sysfsRoot);
    const std::optional<BlockDevice> device = sys.ForMount(mount);
    if (!device) {
        // Without a block device, the filesystem type alone picks Remote or Unknown, and the
        // device fields stay empty.
        drive.type = IsRemoteFsType(mount.fsType) ? DriveType::Remote : DriveType::Unknown;
        return drive;
    }
    drive.deviceNumber = device->deviceNumber;
    drive.kernelName = device->kernelName;
    drive.diskName = device->diskName;
    drive.deviceNode = QStringLiteral("/dev/") + device->kernelName;
    drive.sizeBytes = sys.SizeBytes(*device);
    drive.label = LinkNameFor(sources.byLabel, device->kernelName);
    drive.fsUuid = LinkNameFor(sources.byUuid, device->kernelName);
    drive.type = Classify(sys, *device, mount.fsType);
    return drive;
}

std::vector<DriveInfo> Drives::Visible() const
{
    // Of several mounts on one point the last one is what a path there reaches.
    std::map<QByteArray, MountRecord> top;
    // Records come in mount table order, so a later mount on the same point replaces the earlier
    // record in the map.
    for (MountRecord& mount : Mounts())
        top[mount.mountPointBytes] = std::move(mount);

    std::vector<DriveInfo> drives;
    for (const auto& [point, mount] : top) {
        // fsRoot "/" keeps mounts of a whole filesystem and drops bind mounts of a subfolder.
        if (mount.fsRoot == u"/" && !mount.mountPoint.isEmpty())
            drives.push_back(Describe(mount));
    }
    // The map orders by mount point bytes, but this sort orders by the normalised roots that
    // callers compare.
    std::sort(drives.begin(), drives.end(),
              [](const DriveInfo& a, const DriveInfo& b) { return a.root.toUtf8() < b.root.toUtf8(); });
    return drives;
}

std::vector<DriveInfo> Drives::Listed() const
{
    std::vector<DriveInfo> drives = Visible();
    std::erase_if(drives, [](const DriveInfo& drive) {
        return drive.type == DriveType::Unknown || drive.type == DriveType::CdRom;
    });
    return drives;
}

std::optional<DriveInfo> Drives::Find(const QString& root) const
{
    const QString wanted = NormalizeRoot(root);
    for (DriveInfo& drive : Visible()) {
        if (drive.root == wanted)
            return std::move(drive);
    }
    return std::nullopt;
}

std::optional<DriveInfo> Drives::FindDevice(quint64 deviceNumber) const
{
    // Every device-less volume has number 0, so 0 would match any network share; here it matches
    // nothing.
    if (deviceNumber == 0)
        return std::nullopt;
    for (DriveInfo& drive : Visible()) {
        if (drive.deviceNumber == deviceNumber)
            return std::move(drive);
    }
    return std::nullopt;
}

DriveType Drives::TypeOf(const QString& root) const
{
    const std::optional<DriveInfo> drive = Find(root);
    return drive ? drive->type : DriveType::NoRootDir;
}

bool Drives::StillMounted(const DriveInfo& drive) const
{
    if (drive.root.isEmpty())
        return false;
    const std::optional<DriveInfo> now = Find(drive.root);
    // A different device at the same root counts as gone. A different card that reuses the same
    // node and number is caught only by the UUID test below.
    if (!now || now->deviceNumber != drive.deviceNumber || now->kernelName != drive.kernelName)
        return false;
    // Without a block device (a network share) the filesystem type is all
    // there is to tell the same kind of volume from another one.
    if (drive.deviceNumber == 0 && now->fsType != drive.fsType)
        return false;
    // An unknown UUID on either side passes, so such a volume is judged by its device alone.
    return drive.fsUuid.isEmpty() || now->fsUuid.isEmpty() || drive.fsUuid == now->fsUuid;
}
