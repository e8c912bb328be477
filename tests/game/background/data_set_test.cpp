// Every picture the built backgrounds load stands in the placeholder data set, in the pack the
// module reads it from, at the size its drawing expects (the closing sequence draws its cut-ins,
// hands and logos from fixed pixel areas).
#include <gtest/gtest.h>

#include <string>

#include "tools/data_set_table.h"

namespace {

const DataImageRow* FindRow(const std::string& pack, const std::string& name) {
  for (const DataImageRow& row : kDataImages) {
    if (pack != row.pack) continue;
    for (int n = row.first; n <= row.last; ++n)
      if (DataImageEntryName(row, n) == name) return &row;
  }
  return nullptr;
}

TEST(BackgroundDataSet, PicturesOfTheBuiltModules) {
  const std::string bg = "mdl\\bgMdl.dat", menu = "mdl\\menuMdl.dat";
  struct Case {
    std::string pack, name;
    int width, height;  // 0: any size
  } cases[] = {
      {bg, "00_wire", 0, 0},         {bg, "00_wire05", 0, 0},       {bg, "00_wireB", 0, 0},
      {bg, "01_cloud", 0, 0},        {bg, "01_cloudF", 0, 0},       {bg, "15_sky", 0, 0},
      {bg, "15_sky2", 0, 0},         {bg, "15_sun", 0, 0},          {bg, "15_halo", 0, 0},
      {bg, "15_cut0", 1024, 1024},   {bg, "15_cut1", 1024, 1024},   {bg, "15_cut2", 1024, 1024},
      {bg, "15_font", 512, 256},     {bg, "15_hand00", 256, 256},   {bg, "15_hand01", 256, 256},
      {bg, "15_hand02", 256, 256},   {bg, "15_hand03", 256, 256},   {bg, "15_hand04", 256, 256},
      {bg, "15_hand05", 256, 256},   {bg, "15_hand06", 256, 256},   {bg, "15_hand07", 256, 256},
      {menu, "menu_logo", 512, 512}, {menu, "menu_logoB", 512, 512},
      // The height maps: square, meshes a side times a cell size plus one.
      {bg, "02_hightrock1", 65, 65}, {bg, "03_hightsand", 65, 65},   {bg, "03_hightrock", 65, 65},
      {bg, "02_skin", 0, 0},         {bg, "02_snow", 0, 0},         {bg, "02_snow2", 0, 0},
      {bg, "02_enemy0", 0, 0},       {bg, "02_enemy1", 0, 0},       {bg, "02_enemy2", 0, 0},
      {bg, "03_sand", 0, 0},         {bg, "03_rock", 0, 0},         {bg, "03_wind", 0, 0},
      {bg, "03_sky", 0, 0},          {bg, "03_tornade", 0, 0},
      // The skies of stages 7 and 8 and the ending after stage 7; the ending's pictures cover
      // the rectangles it draws from.
      {bg, "06_wind", 0, 0},         {bg, "07_fog", 0, 0},          {bg, "07_sky", 0, 0},
      {bg, "08_cloud", 0, 0},        {bg, "08_sky", 0, 0},          {bg, "08_snow", 64, 64},
      {bg, "75_cuttesk", 1024, 1024}, {bg, "ED_staff", 512, 256},   {bg, "ED_staff2", 512, 512},
  };
  for (const Case& c : cases) {
    const DataImageRow* row = FindRow(c.pack, c.name);
    ASSERT_NE(row, nullptr) << c.pack << " " << c.name;
    if (c.width) {
      EXPECT_EQ(row->width, c.width) << c.name;
      EXPECT_EQ(row->height, c.height) << c.name;
    }
    EXPECT_FALSE(row->blank) << c.name;
  }
}

}  // namespace
