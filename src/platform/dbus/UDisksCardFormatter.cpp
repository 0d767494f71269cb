/*
 * Labels or formats a card through udisks2 as a chain of asynchronous bus calls, each reply
 * starting the next step. Both paths first resolve the drive's device node and check that the
 * block device is the same one, not a system device and writable. Format then reads udisks2's
 * version to decide whether to force FAT32. It unmounts the card if it has a root, formats it as
 * vfat and mounts it again, reporting the mount root and any notice. A failing step ends the job
 * with an outcome that maps the error name to a FormatProblem.
 */
#include "platform/dbus/UDisksCardFormatter.h"

#include <QVariantMap>

namespace {

using namespace UDisks;

QString ErrorText(const UDisksReply& reply)
{
    // The readable message is preferred; the error name is used only when there is no message.
    return reply.errorMessage.isEmpty() ? reply.errorName : reply.errorMessage;
}

// What the user is told follows udisks2's error name; polkit's refusal and
// the user's cancel of its question both mean no permission was given.
FormatProblem ProblemOf(const UDisksReply& reply)
{
    static const QString udisks = QStringLiteral("org.freedesktop.UDisks2.Error.");
    const QString& name = reply.errorName;
    if (name == udisks + QStringLiteral("DeviceBusy"))
        return FormatProblem::Busy;
    // The prefix test also covers the longer error names that start with NotAuthorized.
    if (name.startsWith(udisks + QStringLiteral("NotAuthorized")) || name == udisks + QStringLiteral("Cancelled"))
        return FormatProblem::NotAuthorized;
    // The bus knows no udisks2 service and cannot start one.
    if (name == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"))
        return FormatProblem::Unavailable;
    return FormatProblem::Failed;
}

FormatOutcome FailureOf(const UDisksReply& reply)
{
    return CardFormatter::Failure(ProblemOf(reply), ErrorText(reply));
}

// udisks2 took mkfs-args in 2.10; before that its mkfs picks the FAT size.
bool TakesMkfsArgs(const QString& version)
{
    // "2.10.1" gives 2 and 10, so true; "2.9.4" gives false; "3.0" gives true. An empty or
    // unreadable version gives 0 and 0, so an unknown udisks2 counts as old.
    const QStringList parts = version.split(u'.');
    const int major = parts.value(0).toInt();
    const int minor = parts.value(1).toInt();
    return major > 2 || (major == 2 && minor >= 10);
}

// One label or format run. Its callbacks share it, so it outlives both the
// formatter's call and the formatter.
struct Job {
    std::shared_ptr<UDisksBus> bus;
    DriveInfo drive;
    QString label;
    FormatDone done;
    // Filled in by Resolve; every later call goes to this object.
    QString blockPath;
    // Set by Format from udisks2's version; it stays false for SetLabel.
    bool mkfsArgs = false;

    // Every call allows polkit to ask the user.
    void Call(const QString& path, const QString& interface, const QString& method, QVariantList arguments,
              int timeoutMs, UDisksBus::Done next)
    {
        UDisksCall call;
        call.objectPath = path;
        call.interface = interface;
        call.method = method;
        call.arguments = std::move(arguments);
        call.timeoutMs = timeoutMs;
        call.interactive = true;
        bus->Call(call, std::move(next));
    }

    // Each chain ends in exactly one Finish, on success or at the first failure.
    void Finish(FormatOutcome outcome) { CardFormatter::Deliver(std::move(done), std::move(outcome)); }
};

using JobPtr = std::shared_ptr<Job>;
constexpr int kStateChange = UDisksCardFormatter::kStateChangeTimeoutMs;

// Finds udisks2's object for the drive's node and checks it before anything
// changes: the same device number, no system device, writable.
void Resolve(const JobPtr& job, std::function<void()> next)
{
    // Each callback captures job, so the Job lives until the last reply of its chain.
    job->Call(
        kManagerPath, kManagerInterface, QStringLiteral("ResolveDevice"),
        {QVariantMap{{QStringLiteral("path"), job->drive.deviceNode}}, QVariantMap{}}, -1,
        [job, next = std::move(next)](const UDisksReply& reply) mutable {
            const QStringList paths = reply.values.value(0).toStringList();
            // An error maps through ProblemOf; a reply without error but with no object means the
            // device is Gone.
            if (!reply.Ok() || paths.isEmpty()) {
                job->Finish(CardFormatter::Failure(
                    reply.Ok() ? FormatProblem::Gone : ProblemOf(reply),
                    QStringLiteral("udisks2 does not know %1: %2").arg(job->drive.deviceNode, ErrorText(reply))));
                return;
            }
            // The first object udisks2 returns is used.
            job->blockPath = paths.first();
            job->Call(
                job->blockPath, kPropertiesInterface, QStringLiteral("GetAll"), {kBlockInterface}, -1,
                [job, next = std::move(next)](const UDisksReply& reply) {
                    const QVariantMap block = reply.values.value(0).toMap();
                    if (!reply.Ok()) {
                        job->Finish(FailureOf(reply));
                    } else if (block.value(QStringLiteral("DeviceNumber")).toULongLong() != job->drive.deviceNumber) {
                        job->Finish(CardFormatter::Failure(
                            FormatProblem::Changed,
                            QStringLiteral("udisks2 finds another device at %1").arg(job->drive.deviceNode)));
                    } else if (block.value(QStringLiteral("HintSystem")).toBool()) {
                        job->Finish(CardFormatter::Failure(
                            FormatProblem::SystemUse,
                            QStringLiteral("udisks2 counts %1 as a system device").arg(job->drive.deviceNode)));
                    } else if (block.value(QStringLiteral("ReadOnly")).toBool()) {
                        job->Finish(CardFormatter::Failure(
                            FormatProblem::ReadOnly, QStringLiteral("%1 is read-only").arg(job->drive.deviceNode)));
                    } else {
                        next();
                    }
                });
        });
}

// Without mkfs-args mkfs.vfat picks FAT32 only from 512 MiB up.
QString FatSizeNote(const Job& job)
{
    // A 256 MiB card with no mkfs-args gets the FAT16 note; 1024 MiB or an unknown size of 0 gets
    // none.
    constexpr quint64 kFat32From = 512ull * 1024 * 1024;
    if (job.mkfsArgs || job.drive.sizeBytes == 0 || job.drive.sizeBytes >= kFat32From)
        return QString();
    return QStringLiteral("this udisks2 chooses the FAT size itself: the card of %1 MiB is formatted as FAT16")
        .arg(job.drive.sizeBytes / (1024 * 1024));
}

// With formatFailure set, the card is still mounted again, and that failure is reported whatever
// the mount answers.
void Mount(const JobPtr& job, std::optional<FormatOutcome> formatFailure)
{
    job->Call(job->blockPath, kFilesystemInterface, QStringLiteral("Mount"), {QVariantMap{}}, kStateChange,
              [job, formatFailure](const UDisksReply& reply) {
                  if (formatFailure) {
                      job->Finish(*formatFailure);
                  } else if (reply.Ok()) {
                      const QString note = FatSizeNote(*job);
                      job->Finish(CardFormatter::Success(NormalizeRoot(reply.values.value(0).toString()),
                                                         note.isEmpty() ? FormatNotice::None : FormatNotice::Fat16,
                                                         note));
                  } else {
                      // The format worked, so this is a Success, with an empty root and the
                      // NotRemounted notice.
                      job->Finish(CardFormatter::Success(
                          QString(), FormatNotice::NotRemounted,
                          QStringLiteral("the card is formatted but was not mounted again: ") + ErrorText(reply)));
                  }
              });
}

void MakeFilesystem(const JobPtr& job)
{
    // The label goes to mkfs; udisks2 is also asked to update the partition type. "-F 32" forces
    // FAT32 where mkfs-args is accepted.
    QVariantMap options{{QStringLiteral("label"), job->label}, {QStringLiteral("update-partition-type"), true}};
    if (job->mkfsArgs)
        options.insert(QStringLiteral("mkfs-args"), QStringList{QStringLiteral("-F"), QStringLiteral("32")});
    job->Call(job->blockPath, kBlockInterface, QStringLiteral("Format"), {QStringLiteral("vfat"), options},
              kStateChange, [job](const UDisksReply& reply) {
                  // Mounted again even after a failure, so the card comes back where it can.
                  Mount(job, reply.Ok() ? std::nullopt : std::optional<FormatOutcome>(FailureOf(reply)));
              });
}

void UnmountThenFormat(const JobPtr& job)
{
    // No root means not mounted, so there is nothing to unmount; Mount still runs after the
    // format.
    if (job->drive.root.isEmpty()) {
        MakeFilesystem(job);
        return;
    }
    // No "force": a card still in use is a failure, never pulled from under its users.
    job->Call(job->blockPath, kFilesystemInterface, QStringLiteral("Unmount"), {QVariantMap{}}, kStateChange,
              [job](const UDisksReply& reply) {
                  if (!reply.Ok()) {
                      // A failed unmount ends the job before formatting, so the card is neither
                      // touched nor remounted.
                      job->Finish(FailureOf(reply));
                      return;
                  }
                  MakeFilesystem(job);
              });
}

}  // namespace

UDisksCardFormatter::UDisksCardFormatter(std::shared_ptr<UDisksBus> bus) : bus(std::move(bus)) {}

void UDisksCardFormatter::SetLabel(const DriveInfo& drive, const QString& label, FormatDone done)
{
    // blockPath starts empty; Resolve fills it before the next step runs.
    auto job = std::make_shared<Job>(Job{bus, drive, label, std::move(done), QString(), false});
    Resolve(job, [job] {
        // Renames the filesystem only after every check in Resolve passed.
        job->Call(
            job->blockPath, kFilesystemInterface, QStringLiteral("SetLabel"), {job->label, QVariantMap{}}, kStateChange,
            [job](const UDisksReply& reply) { job->Finish(reply.Ok() ? CardFormatter::Success() : FailureOf(reply)); });
    });
}

void UDisksCardFormatter::Format(const DriveInfo& drive, const QString& label, FormatDone done)
{
    auto job = std::make_shared<Job>(Job{bus, drive, label, std::move(done), QString(), false});
    Resolve(job, [job] {
        // A failed Get gives an empty version, which counts as older than 2.10; it does not end
        // the job.
        job->Call(kManagerPath, kPropertiesInterface, QStringLiteral("Get"),
                  {kManagerInterface, QStringLiteral("Version")}, -1, [job](const UDisksReply& reply) {
                      job->mkfsArgs = TakesMkfsArgs(reply.values.value(0).toString());
                      UnmountThenFormat(job);
                  });
    });
}
