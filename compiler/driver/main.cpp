// seqc: compiles sequencer source files into microcode images.
#include "driver/driver.h"

int main(int argc, char **argv)
{
    return seqc_main(argc, argv);
}
