#pragma once
// Where BillPrintOrvel starts: the application, the hidden main form, the message loop.

namespace bp {

// Reads the job arguments from the raw argv bytes, builds the application from argv[0] alone,
// runs the one job and returns the exit code.
int runBillPrintOrvel(int argc, char** argv);

}  // namespace bp
