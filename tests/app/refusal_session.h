// A fixture of the tests of refused evaluation steps through the command entry: loads a Bruker
// series or the recovery zones with their relaxation curves, and runs a script expecting it
// refused with the data as they were and a report line saying why.
#ifndef QUOR_TESTS_APP_REFUSAL_SESSION_H
#define QUOR_TESTS_APP_REFUSAL_SESSION_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_script_host.h"
#include "data/data_node_fixture.h"
#include "data/formats/bruker/bruker_files.h"
#include "quor/data_io.h"
#include "recovery_zones.h"

namespace quor_test {

class RefusalSession : public ScriptCommandTest {
 protected:
  // A pseudo-2D Bruker series of fids FIDs of points points, without a delay list: its zone has
  // no BINI and BEND.
  void LoadBrukerSeries(unsigned fids, unsigned points) {
    BrukerAcquisition acquisition;
    acquisition.nblk = fids;
    acquisition.points = points;
    const std::u16string data = Wide(WriteBrukerFolder(dir.path(), acquisition));
    ZqLoadRequest request{};
    request.sourceType = DATA_SOURCE_BRUKER;
    request.path = data.c_str();
    request.loadFlags = ZQ_LOAD_PATH_GIVEN;
    host.Send(ZQ_CMD_LOAD_DATA, &request);
    ASSERT_EQ(host.app->status, ZQ_OK);
    ASSERT_EQ(Root()->GetChildCount(), 1u);
    ASSERT_EQ(Root()->GetChild(0)->GetChildCount(), fids);
    Forget();
  }
  // The zones with their relaxation curves (QARRAY).
  void LoadCurves(const std::vector<SignalZone>& zones = RecoveryZones()) {
    Load(zones);
    Run("# QArray, 1, 0, 1, , 0, 15\n");
    ASSERT_EQ(host.app->status, ZQ_OK);
    Forget();
  }
  // Runs script and expects it refused with status, the data as they were, and the last report
  // holding line and no completion.
  void ExpectRefused(const std::string& script, StatusCode status, const std::string& line) {
    const std::unique_ptr<cZqData> before(new cZqData(*Root()));
    Forget();
    Run(script.c_str());
    EXPECT_EQ(host.app->status, status);
    ExpectSameContent(*Root(), *before);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find(line), std::string::npos) << reports.back();
    EXPECT_EQ(reports.back().find(": completed"), std::string::npos) << reports.back();
  }
};

}  // namespace quor_test

#endif
