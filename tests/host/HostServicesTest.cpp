// The desktop host's files (album folder, mail with the picture attached) and the bridge calls.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/RuntimePermission/RuntimePermissionManager.h"
#include "common/systemfunction/HostServices.h"
#include "common/systemfunction/STSystemFunction.h"
#include "platform/Headless.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"

using namespace testkit;

TEST(DesktopHost, StoragePathIsMadeWithoutTrailingSlashAndNotWorldWritable) {
    const TempFolder root("host_storage");
    const std::string folder = root.str() + "/deep/er/";
    HostServices::install(std::make_unique<DesktopHost>(folder));
    // A fixed mask of 022 makes the folder's mode independent of the account running the test. The
    // old mask is put back before the first check.
    const mode_t old = umask(022);
    std::string path = STSystemFunction().getSDCardPath();
    umask(old);
    // The folder was given as `.../deep/er/`, so a last letter of `r` shows that the slash was
    // dropped.
    EXPECT_EQ(path.back(), 'r');
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // 0002 is the write bit for others, the only part of the mode this test fixes.
    EXPECT_EQ(st.st_mode & 0002, 0u);
    HostServices::install(nullptr);
}

TEST(DesktopHost, MailIsAnEmlWithThePictureAttached) {
    const TempFolder mailRoot("host_mail");
    const std::string folder = mailRoot.str();
    auto host = std::make_unique<DesktopHost>(folder);
    // The reference is taken before the pointer is moved away. The object itself stays in place,
    // so the reference holds for as long as this host is installed.
    DesktopHost& desktop = *host;
    desktop.setLauncher([](const std::vector<std::string>&) { return false; });  // no mail program
    HostServices::install(std::move(host));
    STSystemFunction().getSDCardPath();
    const std::string picture = folder + "/photo.png";
    // The length is the 8 bytes of the PNG signature plus the 6 of `-fake-`.
    std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n-fake-", 14);

    STSystemFunction().sendEmailAndFilePic("Splashmoor\nBcc: x", "Come and play!", picture);
    ASSERT_FALSE(desktop.lastMailPath().empty());
    const std::string mail = readFile(desktop.lastMailPath());
    // The line break in the title has become a space, so `Bcc: x` stays part of the subject's text
    // instead of starting a header line.
    EXPECT_NE(mail.find("Subject: Splashmoor Bcc: x\r\n"), std::string::npos);  // no header injection
    EXPECT_NE(mail.find("Come and play!"), std::string::npos);
    EXPECT_NE(mail.find("Content-Type: image/png; name=\"photo.png\""), std::string::npos);
    // 14 bytes encode to 20 characters: four full groups of three bytes, then the last two bytes
    // closed by one `=`.
    EXPECT_NE(mail.find("iVBORw0KGgotZmFrZS0="), std::string::npos);  // the picture, base64

    // A missing picture writes no mail.
    const std::string before = desktop.lastMailPath();
    STSystemFunction().sendEmailAndFilePic("t", "x", folder + "/missing.png");
    EXPECT_EQ(desktop.lastMailPath(), before);

    // Nor does a full disk: no half mail is left in the outbox, and one line says why.
    const std::size_t mails = std::distance(std::filesystem::directory_iterator(folder + "/outbox"),
                                            std::filesystem::directory_iterator());
    {
        LogCapture logs;
        // The log capture and the full disk last only for this block, so the folder is looked at
        // again after both have ended.
        FullDisk disk(64);
        STSystemFunction().sendEmailAndFilePic("t", "x", picture);
        EXPECT_EQ(logs.count("mail not written"), 1);
        EXPECT_EQ(logs.count("mail written"), 0);
    }
    EXPECT_EQ(desktop.lastMailPath(), before);
    // The path alone would not show a partial file left behind, so the entries are counted as
    // well. `distance` is signed, hence the cast.
    EXPECT_EQ(std::size_t(std::distance(std::filesystem::directory_iterator(folder + "/outbox"),
                                        std::filesystem::directory_iterator())),
              mails);
    HostServices::install(nullptr);
}

TEST(DesktopHost, PermissionIsGrantedOnTheNextFrame) {
    engine::Headless app;
    const TempFolder storage("host_perm");
    HostServices::install(std::make_unique<DesktopHost>(storage.str()));
    std::vector<std::pair<int, bool>> answers;
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = [&](int code, bool granted) {
        answers.push_back({code, granted});
    };
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(2, 0x800000);
    // No answer may arrive inside the request itself; it comes with the frame stepped next,
    // carrying the same code 2.
    EXPECT_TRUE(answers.empty());
    app.step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(2, true));
    // The handler refers to the local `answers`, while the manager is shared and lives on after
    // the test.
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
    HostServices::install(nullptr);
}

TEST(DeviceInfo, DiagonalFromMetricsKeptOncePerProcess) {
    struct Case {
        float w, h, dpi, inches;
    };
    // The first screen has a diagonal of about 2203 pixels, which at 440 dpi is about 5.01 inches.
    // The second has no metrics, and the answer must be 0 rather than the result of dividing by
    // zero.
    const Case cases[] = {{1080, 1920, 440, std::sqrt(1080.f * 1080 + 1920.f * 1920) / 440}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        TestHost& host = TestHost::install("/tmp");
        host.width = c.w;
        host.height = c.h;
        host.dpi = c.dpi;
        // The diagonal is kept for the whole process, so without this the second case would get
        // the first one's answer.
        DeviceInfo::reset();
        EXPECT_FLOAT_EQ(DeviceInfo::getDiagonal(), c.inches);
        host.dpi = 999;  // kept: a later change of the host's answer is not seen
        EXPECT_FLOAT_EQ(DeviceInfo::getDiagonal(), c.inches);
    }
    // Keeps the 0 of the last case from reaching later tests.
    DeviceInfo::reset();
    HostServices::install(nullptr);
}

TEST(TestHost, RecordsCallsAndRefusesOrHoldsPermissions) {
    TestHost& host = TestHost::install("/tmp/x");
    std::vector<std::string> observed;
    HostServices::setObserver(
        [&](const std::string& call, const std::string& args) { observed.push_back(call + " " + args); });
    std::vector<bool> answers;
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = [&](int, bool g) {
        answers.push_back(g);
    };
    // With these two switches the host holds the request and will refuse it, so the handler stays
    // silent until `answerPending` is called.
    host.grantPermissions = false;
    host.answerAtOnce = false;
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(1, 0x800000);
    EXPECT_TRUE(answers.empty());
    host.answerPending();
    EXPECT_EQ(answers, std::vector<bool>{false});
    host.failWrites = true;
    // `/dev/null` is not a folder, so nothing can be created below this path and writes there fail
    // in a real way.
    EXPECT_EQ(STSystemFunction().getSDCardPath(), "/dev/null/unwritable");
    STSystemFunction().showMoreGame();
    EXPECT_EQ(host.count("showMoreGame"), 1);
    // 8388608 is 0x800000 in decimal. The request was the first call after the observer was set,
    // so it stands at the front.
    EXPECT_EQ(observed.front(), "requestRuntimePermissions 1 8388608");
    // Both the observer and the handler refer to locals of this test, so they are removed before
    // it ends.
    HostServices::setObserver(nullptr);
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
    HostServices::install(nullptr);
}
