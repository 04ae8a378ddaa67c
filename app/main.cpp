// BillPrintOrvel JOBFILE ARG2 ARG3: prints or previews one document, then deletes the job file.
#include "app/BillPrintOrvel.h"

int main(int argc, char** argv) { return bp::runBillPrintOrvel(argc, argv); }
