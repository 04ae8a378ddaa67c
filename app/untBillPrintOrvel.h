#pragma once
// Program entry and the hidden main form with its job driver.
namespace bp {

// Builds the application from argv[0] alone, runs the one job and returns the exit code.
int runBillPrintOrvel(int argc, char** argv);

}  // namespace bp
