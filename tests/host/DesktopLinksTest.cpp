// What the desktop host hands to the user's own programs (mail, browser) and where photos go:
// programs get their arguments as they are, without a shell, and a missing program falls back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "common/systemfunction/HostServices.h"
#include "common/systemfunction/STSystemFunction.h"
#include "engine.h"
#include "platform/Headless.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace testkit;

namespace {

// A desktop host whose programs are recorded instead of started.
struct RecordedDesktop {
    // HostServices takes over the host below, so `host` keeps only a plain pointer to it for the
    // checks. The launcher captures `this`, which means the object must stay where it was built
    // and outlive the host's use of the launcher.
    explicit RecordedDesktop(const std::string& folder, bool programsInstalled = true) {
        auto made = std::make_unique<DesktopHost>(folder);
        host = made.get();
        // The returned value tells the host whether the program could be started. With
        // `programsInstalled` false the call is still recorded, and the host then takes its
        // fallback.
        host->setLauncher([this, programsInstalled](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return programsInstalled;
        });
        HostServices::install(std::move(made));
    }
    // The body of a destructor runs before the members go, so the host is uninstalled while
    // `started`, which its launcher writes to, still exists.
    ~RecordedDesktop() { HostServices::install(nullptr); }
    DesktopHost* host = nullptr;
    std::vector<std::vector<std::string>> started;
};

}  // namespace

TEST(DesktopLinks, MailGoesToTheMailProgramWithItsArgumentsUntouched) {
    const TempFolder root("links_mail");
    RecordedDesktop desktop(root.str());
    // The space, the semicolon and the tilde would split or change this name if a shell read it.
    // The file is really written, because a missing picture sends no mail.
    const std::string picture = root.str() + "/my photo; rm -rf ~.jpg";
    std::ofstream(picture, std::ios::binary) << "jpeg";
    const std::string title = "Look what I made! $(reboot)";

    STSystemFunction().sendEmailAndFilePic(title, "Yum \"ice\" 'cream'", picture);
    // A hard stop, because the next check reads element 0.
    ASSERT_EQ(desktop.started.size(), 1u);
    // Each flag and each value is an element of its own, so the quotes in the body and the
    // `$(reboot)` in the title need no escaping and must arrive as they were given.
    EXPECT_EQ(desktop.started[0], (std::vector<std::string>{"xdg-email", "--subject", title, "--body",
                                                            "Yum \"ice\" 'cream'", "--attach", picture}));
    EXPECT_TRUE(desktop.host->lastMailPath().empty()) << "no outbox copy when the mail program took it";
}

TEST(DesktopLinks, WithoutAMailProgramTheMailGoesToTheOutbox) {
    const TempFolder root("links_outbox");
    RecordedDesktop desktop(root.str(), false);
    const std::string picture = root.str() + "/photo.jpg";
    std::ofstream(picture, std::ios::binary) << "jpeg";
    STSystemFunction().sendEmailAndFilePic("Splashmoor", "Come and play!", picture);
    // The failed attempt counts too: the mail program was tried once, and the outbox came after
    // it.
    ASSERT_EQ(desktop.started.size(), 1u);
    // `rfind` with position 0 can match only at the very start, so the result is 0 when the path
    // begins with this prefix and `npos` otherwise.
    EXPECT_EQ(desktop.host->lastMailPath().rfind(root.str() + "/outbox/mail-", 0), 0u);
}

TEST(DesktopLinks, PagesOpenInTheBrowserAndNoBrowserIsOneLogLine) {
    const TempFolder root("links_url");
    {
        // The inner block ends this desktop before the next one is installed, so the two hosts do
        // not overlap.
        RecordedDesktop desktop(root.str());
        STSystemFunction().openPrivacyPage("file:///usr/share/splashmoor/privacy/privacy.html");
        ASSERT_EQ(desktop.started.size(), 1u);
        EXPECT_EQ(desktop.started[0], (std::vector<std::string>{
                                          "xdg-open", "file:///usr/share/splashmoor/privacy/privacy.html"}));
    }
    RecordedDesktop noBrowser(root.str(), false);
    // Made after the host is installed, just before the call, because the test counts every
    // captured line.
    LogCapture log;
    STSystemFunction().openPrivacyPage("file:///privacy.html");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no browser to open file:///privacy.html"), std::string::npos);
}

TEST(DesktopLinks, LaunchingAProgramThatIsNotInstalledFails) {
    // This is the real static launcher, not the recording one. The first call names a program that
    // cannot be found, the second has no program name at all, and both must come back as false.
    EXPECT_FALSE(DesktopHost::launch({"splashmoor-no-such-program-here"}));
    EXPECT_FALSE(DesktopHost::launch({}));
}

TEST(DesktopLinks, AlbumPhotosGoToThePicturesFolderUnderSplashmoor) {
    engine::Headless app;
    const TempFolder root("links_album");
    // The data folder and the pictures folder are kept apart, so a photo that landed in the data
    // folder would not be found by the check below.
    RecordedDesktop desktop(root.str() + "/data");
    desktop.host->setPicturesFolder(root.str() + "/Bilder");
    engine::Image image;
    // Four by four pixels at four bytes each make 64 bytes, the size `initWithRawData` needs for
    // this width and height.
    const std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    ASSERT_TRUE(image.initWithRawData(rgba.data(), 4, 4));
    bool saved = false;
    // `saved` is read right after this call without stepping a frame, so the callback has to run
    // before `saveToAlbum` returns.
    STSystemFunction().saveToAlbum(
        &image, [&](bool ok) { saved = ok; }, "Splashmoor Photos");
    EXPECT_TRUE(saved);
    std::vector<std::string> files;
    // The iterator throws if the folder does not exist, so this also fails when no `Splashmoor`
    // folder was made. The folder is not named after the album title passed above.
    for (const auto& entry : std::filesystem::directory_iterator(root.str() + "/Bilder/Splashmoor"))
        files.push_back(entry.path().filename().string());
    // Checked before the name is taken apart: reading `files[0]` from an empty list would be
    // undefined.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].substr(files[0].size() - 4), ".jpg");
}

TEST(DesktopLinks, ThePicturesFolderComesFromTheEnvironmentFirst) {
    const char* old = std::getenv("XDG_PICTURES_DIR");
    // The text is copied because the pointer from `getenv` may stop being valid once `setenv`
    // changes the variable. After that `old` serves only to tell whether the variable was set.
    const std::string kept = old ? old : "";
    setenv("XDG_PICTURES_DIR", "/tmp/family-pictures", 1);
    EXPECT_EQ(DesktopHost::defaultAlbumFolder(), "/tmp/family-pictures/Splashmoor");
    setenv("XDG_PICTURES_DIR", "relative/is/ignored", 1);
    // What is used instead depends on the machine running the test, so only the refused answer is
    // ruled out.
    EXPECT_NE(DesktopHost::defaultAlbumFolder(), "relative/is/ignored/Splashmoor");
    // A variable that was unset has to be unset again, since setting it to an empty text would
    // leave a different environment for later tests.
    if (old)
        setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
}

TEST(DesktopLinks, AFileAddressNamesTheFileWhateverItsFolderIsCalled) {
    // Slashes stay as separators, while `#`, `?` and `%` are escaped because they have a meaning
    // of their own in an address: `/#1/100%/` becomes `/%231/100%25/`. Bytes outside ASCII are
    // escaped one by one, so the two UTF-8 bytes of é give `%C3%A9`, and `~`, `_`, `-` and `.`
    // pass unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/share/splashmoor/privacy/privacy.html", "file:///usr/share/splashmoor/privacy/privacy.html"},
        {"/home/ann/My Games/#1/100%/p.html", "file:///home/ann/My%20Games/%231/100%25/p.html"},
        {"/opt/a?b&c;$(x)'\"", "file:///opt/a%3Fb%26c%3B%24%28x%29%27%22"},
        {"/tmp/caf\xc3\xa9~_-.html", "file:///tmp/caf%C3%A9~_-.html"},
    };
    for (const auto& [path, url] : cases) EXPECT_EQ(HostServices::fileUrl(path), url) << path;
}

// The real launcher with a stand-in browser on PATH: the program gets each argument whole, as
// it was given, and nothing in it runs as a command.
TEST(DesktopLinks, AStartedProgramGetsItsArgumentsWholeAndNoShellReadsThem) {
    const TempFolder root("links_spawn");
    const std::string said = root.str() + "/said";
    // A named pipe lets the test wait for the program without polling: opening it blocks until the
    // other end is open, and reading ends when the program closes it.
    ASSERT_EQ(mkfifo(said.c_str(), 0600), 0);
    const std::string program = root.str() + "/xdg-open";
    // The script prints one argument per line. The quoted `"$@"` keeps an argument with spaces in
    // one piece, so a split seen in the output would come from the launcher and not from the
    // script.
    writeFile(program,
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$SPLASH_TEST_SAID\"\n");
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test's folder comes first, so its `xdg-open` is found before one installed on the
    // machine. The old entries stay behind it.
    setenv("PATH", (root.str() + ":" + oldPath).c_str(), 1);
    setenv("SPLASH_TEST_SAID", said.c_str(), 1);

    // If a shell read this text, the `touch` in it would create the file `ran`, which the last
    // check looks for.
    const std::string page = root.str() + "/a b/$(touch " + root.str() + "/ran); echo `id` > x.html";
    const bool started = DesktopHost::launch({"xdg-open", page, "--second"});
    // The environment is put back before the assertion, because a failed `ASSERT_TRUE` leaves the
    // test at once.
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("SPLASH_TEST_SAID");
    // Must come before the pipe is opened: with no program to write to it, the open below would
    // wait forever.
    ASSERT_TRUE(started);

    // Everything the program says, until it closes its end (opening waits for the program).
    const int in = open(said.c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    std::string heard;
    char buffer[256];
    // One read may return only part of the text, so the pieces are joined until 0 (the writer has
    // closed) or a negative result ends the loop.
    for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;)
        heard.append(buffer, static_cast<std::size_t>(n));
    close(in);
    EXPECT_EQ(heard, page + "\n--second\n");
    EXPECT_FALSE(std::filesystem::exists(root.str() + "/ran")) << "a shell ran the argument";
}
