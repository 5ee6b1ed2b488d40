// seqc: compiles sequencer source files into microcode images.
#include "driver/diagnostics.h"
#include "driver/driver.h"

int main(int argc, char **argv)
{
    const int status = seqc_main(argc, argv);
    diag_finish();
    return status;
}
