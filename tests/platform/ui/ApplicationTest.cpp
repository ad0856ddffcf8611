#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <thread>

#include "platform/core/SyncCall.h"
#include "platform/ui/Application.h"

// A sound thread's refill reaches the user-interface thread through the ordinary event loop,
// with nobody draining the queue by hand.
TEST(Application, EventLoopRunsCallsHandedOverByWorkers) {
  std::atomic<bool> ranOnUiThread = false;
  std::atomic<bool> workerDone = false;
  std::thread worker([&] {
    Synchronize([&] { ranOnUiThread = IsUiThread(); });
    workerDone = true;
  });
  QElapsedTimer clock;
  clock.start();
  while (!workerDone && clock.elapsed() < 5000) Application->ProcessMessages();
  worker.join();
  EXPECT_TRUE(workerDone);
  EXPECT_TRUE(ranOnUiThread);
}

// A posted call, such as a capture's report, runs from the event loop after its caller and
// an exception it raises reaches the application's handler instead of the loop.
TEST(Application, EventLoopRunsPostedCallsLaterAndGuarded) {
  std::vector<std::string> handled;
  Application->OnException = [&](TObject*, const std::exception& e) { handled.push_back(e.what()); };
  bool ran = false;
  PostCall([] { throw std::runtime_error("told"); });
  PostCall([&] { ran = true; });
  EXPECT_FALSE(ran);
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  Application->OnException = nullptr;
  EXPECT_TRUE(ran);
  EXPECT_EQ(handled, std::vector<std::string>{"told"});
}

TEST(Application, ProgramPathIsTheFullPathOfTheExecutable) {
  std::string path = Application->ParamStr(0);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(path.find("ui_tests"), std::string::npos);
}
