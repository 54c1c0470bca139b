// Simulation texts the tests expect, written out item by item.
#ifndef QUOR_TESTS_GUI_SIMULATION_TEXTS_H
#define QUOR_TESTS_GUI_SIMULATION_TEXTS_H

#include <string>

namespace quor_test {

// The single-FID experiment with every field at the window's default.
inline const std::string kS1PDefaults =
    "ZONE=1\rSMPL=Simulated\rEXP=S1P\rEXPT=0\rUSER=\rSF=20.0\rNOISE=0.01\rNOTES=\rBS=500"
    "\rXOFF=10\rDW=6\rSW=166666.7\rRPHS=0.0\rBSLNR=0.0\rBSLNI=0.0\rNLPL=2\rNGSS=0"
    "\rTDCY=5e-4,20e-4\rWDCY=1.0,2.0\rFOFF=0.0,100.0\rNBLK=1";

}  // namespace quor_test

#endif
