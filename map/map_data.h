// The course-map sheets as a component: reads the packaged sheet data "output" and answers
// lookups by sheet name and by cell text or position (see MapSheets). It sits on the child
// "MapData" of the persistent object "SystemCore", where the course builder finds it.
//
// Failures throw: StartLoading throws engine::AssetError when "output" is missing and
// DataFormatError naming the fault when its text is not sheet data (not JSON, a wrong shape, a
// repeated sheet name); the sheets loaded before stay whole. GetSheetInfo of a name that is no
// sheet throws std::out_of_range naming it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "map/block_data_list.h"
#include "map/map_sheets.h"

class MapData : public engine::Component {
 public:
  using CellInfo = MapSheets::CellInfo;
  using SheetInfo = MapSheets::SheetInfo;

  // Reads "output" and rebuilds every sheet.
  void StartLoading();
  // The same from sheet data text the caller holds (a downloaded copy, say).
  void LoadText(const std::string& text);

  // The sheet names in workbook order (the live list).
  const std::vector<std::string>& GetSheetNames() const { return sheets_.GetSheetNames(); }
  // The live sheet of that name; a later load leaves the sheets handed out as they were.
  std::shared_ptr<SheetInfo> GetSheetInfo(const std::string& sheet_name) const {
    return sheets_.GetSheetInfo(sheet_name);
  }
  // The records last read.
  const BlockDataList& block_datas() const { return sheets_.block_datas(); }

  static void Describe(engine::ClassBuilder<MapData>& c) {
    c.Method("StartLoading", &MapData::StartLoading);
  }

 private:
  MapSheets sheets_;
};
