// The module rules of the shipped language definitions, loaded from the
// build's stage folder as the program loads them, cut over realistic source
// files (fixtures/) whose expected records are kept beside them in
// <file>.records, one record per line: start line, header line, byte range,
// head length, name and enclosing class, separated by TABs.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "config/factory_defaults.h"
#include "config/fixed_text.h"
#include "config/lang_def_fixture.h"
#include "config/startup.h"
#include "config/sysext_load.h"
#include "engine/count/code_conversion.h"
#include "engine/count/module_cut.h"
#include "results/result_store.h"
#include "shipped_defs_fixture.h"
#include "test_support.h"

namespace {

const std::string kFixtures = std::string(MIRTO_SOURCE_DIR) + "/tests/engine/count/fixtures/";

class ShippedModuleRules : public test::ShippedDefsTest {
 protected:
  void SetUp() override {
    ShippedDefsTest::SetUp();
    g_sys_settings.lcntknd = 1;
  }

  // The records of one fixture in the form of its .records file.
  std::string cut(const std::string& name) {
    const std::vector<std::string> rows = {kFixtures + name};
    test::RecordingProgress progress;
    DEdEvar conv;
    after_list_clear();
    EXPECT_EQ(0, modcut_run(0, rows, progress, conv));
    std::string out;
    for (int i = 0; i < g_after_count; ++i) {
      const module_rec& r = g_after_records[i];
      char line[600];
      std::snprintf(line, sizeof line, "%u\t%u\t%u-%u\t%u\t%s\t%s\n", r.start_line, r.alt_start_line, r.range_start,
                    r.range_end, r.range_length, r.module_name, r.class_entry ? r.class_entry : "");
      out += line;
    }
    return out;
  }
};

TEST_F(ShippedModuleRules, EachLanguageFindsTheFunctionsMethodsAndClassesOfItsFixture) {
  for (const char* name : {"shapes.c", "inventory.cpp", "Library.java", "OrderService.cs", "cart.js", "store.ts",
                           "geometry.py", "Module1.bas", "deploy.sh"}) {
    EXPECT_EQ(test::read_bytes(kFixtures + name + ".records"), cut(name)) << name;
  }
}

}  // namespace
