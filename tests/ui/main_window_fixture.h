// The main window opened on a configuration of the test's own, as the windowed
// start-up opens it, for the tests that drive it.
#pragma once

#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "config/settings.h"
#include "support/test_support.h"
#include "ui/main_window.h"
#include "ui/work_manager_form.h"
#include "ui_test_support.h"

namespace morvel::test {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(MORVEL_SOURCE_DIR) / "demo";

class MainWindowTest : public WindowTest {
 protected:
  // Prepares the controller on the given configuration file and opens the window.
  TMainWindow& Open(const std::string& ini = std::string()) {
    if (!ini.empty()) test::WriteFile(DataFolder() / "MorvelConfig.ini", ini);
    manager = std::make_unique<TWorkManagerForm>(false, argc, argv);
    manager->TWorkManager::Prepare();
    manager->CreateWindows();
    TMainWindow* window = manager->MainWindow();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return *window;
  }

  // A configuration whose folders exist and which compares with a List folder.
  std::string FolderConfig(const fs::path& is, const fs::path& report, const fs::path& lists) const {
    return "[Directories]\r\nPerech=" + lists.string() + "\r\nIS=" + is.string() + "\r\nReport=" + report.string() +
           "\r\n[SummListServer]\r\nName=127.0.0.1\r\nPort=8080\r\nApp=list4\r\nConnect=0\r\nSavePassw=0\r\n"
           "[Variables]\r\nYear=0\r\nPeriod=0\r\n[Options]\r\nTerritoryControl=1\r\nStaff=1\r\nNameList=1\r\nWithList=1\r\n"
           "CheckPerFormat=1\r\n";
  }

  TSettings& settings() { return TSettings::GetInstance(); }

  std::unique_ptr<TWorkManagerForm> manager;
};

}  // namespace morvel::test
