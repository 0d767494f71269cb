/*
 * Decides whether a drive chosen earlier may be formatted. Check rereads the drive at its root and
 * returns the first refusal found: nothing chosen, gone, changed, not removable, unidentifiable,
 * read-only, or sharing its whole disk with a system mount, an active swap or a holder device.
 * Each refusal carries a FormatProblem and a reason naming the root or disk, and nullopt means
 * nothing stands in the way.
 */
#include "platform/FormatGuard.h"

#include "platform/SysBlock.h"

#include <QStringList>

namespace {

// Mount points whose disk holds the running system.
bool IsSystemMountPoint(const QString& root)
{
    static const QStringList system{QStringLiteral("/"),     QStringLiteral("/boot/"), QStringLiteral("/boot/efi/"),
                                    QStringLiteral("/efi/"), QStringLiteral("/home/"), QStringLiteral("/usr/"),
                                    QStringLiteral("/var/"), QStringLiteral("/opt/"),  QStringLiteral("/srv/"),
                                    QStringLiteral("/tmp/")};
    // This is an exact match, so mount points must carry the trailing '/' of normalised roots.
    return system.contains(root);
}

FormatRefusal Refusal(FormatProblem problem, QString reason)
{
    return FormatRefusal{problem, std::move(reason)};
}

std::optional<FormatRefusal> IdentityChange(const DriveInfo& listed, const DriveInfo& now)
{
    if (now.deviceNumber != listed.deviceNumber)
        return Refusal(FormatProblem::Changed, QStringLiteral("another device is now mounted at %1").arg(listed.root));
    if (now.kernelName != listed.kernelName)
        return Refusal(
            FormatProblem::Changed,
            QStringLiteral("the device at %1 is now %2, not %3").arg(listed.root, now.kernelName, listed.kernelName));
    // Unlike Drives::StillMounted, a UUID known on one side and unknown on the other counts as a
    // change here.
    if (now.fsUuid != listed.fsUuid)
        return Refusal(FormatProblem::Changed, QStringLiteral("the volume at %1 has changed").arg(listed.root));
    return std::nullopt;
}

std::optional<FormatRefusal> SystemUse(const BlockDevice& device, const Drives& drives, const SysBlock& sys)
{
    // Every mount record is scanned, not only visible ones, so a system folder hidden under
    // another mount still counts.
    for (const MountRecord& mount : drives.Mounts()) {
        if (!IsSystemMountPoint(mount.mountPoint))
            continue;
        const std::optional<BlockDevice> other = sys.ForMount(mount);
        // Comparing whole disks also refuses a partition whose sibling partition holds a system
        // folder.
        if (other && other->diskName == device.diskName)
            return Refusal(FormatProblem::SystemUse,
                           QStringLiteral("disk %1 holds the system folder %2").arg(device.diskName, mount.mountPoint));
    }
    for (const QString& swap : MountTable::ReadSwaps(drives.Sources().swaps)) {
        static const QString devPrefix = QStringLiteral("/dev/");
        // Swap files, which are named by path rather than by a /dev/ node, are skipped.
        if (!swap.startsWith(devPrefix))
            continue;
        const std::optional<BlockDevice> other = sys.ByName(swap.mid(devPrefix.size()));
        if (other && other->diskName == device.diskName)
            return Refusal(FormatProblem::SystemUse,
                           QStringLiteral("disk %1 holds the active swap %2").arg(device.diskName, swap));
    }
    if (sys.HasHolders(device))
        return Refusal(
            FormatProblem::SystemUse,
            QStringLiteral("disk %1 is in use by another device (encryption, RAID or LVM)").arg(device.diskName));
    return std::nullopt;
}

}  // namespace

namespace FormatGuard {

std::optional<FormatRefusal> Check(const DriveInfo& drive, const Drives& drives)
{
    if (drive.root.isEmpty())
        return Refusal(FormatProblem::NotChosen, QStringLiteral("no card is chosen"));
    const std::optional<DriveInfo> now = drives.Find(drive.root);
    if (!now)
        return Refusal(FormatProblem::Gone, QStringLiteral("nothing is mounted at %1 any more").arg(drive.root));
    if (std::optional<FormatRefusal> change = IdentityChange(drive, *now))
        return change;
    if (now->type != DriveType::Removable)
        return Refusal(FormatProblem::NotRemovable, QStringLiteral("%1 is not a removable card").arg(drive.root));

    const SysBlock sys(drives.Sources().sysfsRoot);
    const std::optional<BlockDevice> device = sys.ByName(now->kernelName);
    // The lookup by kernel name must give the same number, so a node taken by another device since
    // the Find counts as Gone.
    if (!device || device->deviceNumber != now->deviceNumber)
        return Refusal(FormatProblem::Gone, QStringLiteral("the device of %1 cannot be identified").arg(drive.root));
    if (sys.ReadOnly(*device))
        return Refusal(FormatProblem::ReadOnly, QStringLiteral("the card in %1 is read-only").arg(drive.root));
    return SystemUse(*device, drives, sys);
}

}  // namespace FormatGuard
