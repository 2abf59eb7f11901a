// The game-data definition: typed lists of characters, people, stages, races, quizzes, photo
// decorations and friendships, and a few scalar settings. Field names are the JSON keys and the
// declaration order is the definition's own. An array that may be absent is an optional vector.
// This is the content of the data-definition loader component, which adds only the loading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/json_read.h"

class DataDefContent {
 public:
  template <typename T>
  using Array = std::optional<std::vector<T>>;

  struct WOOLIE_RECORD {
    std::int32_t is_enable = 0;
    std::string id;
    std::int32_t no = 0;
    std::int32_t group = 0;
    std::string name;
    std::string rare;
    std::int32_t runable = 0;
    std::string text;
    std::string uniq;
    std::string model;
    std::int32_t weight = 0;
    std::int32_t type = 0;

    template <typename F>
    void VisitFields(F&& f) {
      f("is_enable", is_enable);
      f("id", id);
      f("no", no);
      f("group", group);
      f("name", name);
      f("rare", rare);
      f("runable", runable);
      f("text", text);
      f("uniq", uniq);
      f("model", model);
      f("weight", weight);
      f("type", type);
    }
  };

  struct HUMAN_RECORD {
    std::string id;
    std::int32_t no = 0;
    std::string name;
    std::string text;
    std::string uniq;
    std::string model;

    template <typename F>
    void VisitFields(F&& f) {
      f("id", id);
      f("no", no);
      f("name", name);
      f("text", text);
      f("uniq", uniq);
      f("model", model);
    }
  };

  struct BOOK_LIST {
    Array<std::string> normal = std::vector<std::string>{};
    Array<std::string> special = std::vector<std::string>{};
    Array<std::string> human = std::vector<std::string>{};

    template <typename F>
    void VisitFields(F&& f) {
      f("normal", normal);
      f("special", special);
      f("human", human);
    }
  };

  struct STAGE_RECORD {
    std::int32_t no = -1;
    std::string mapname;
    Array<std::int32_t> ninjin = std::vector<std::int32_t>{};
    std::int32_t coin = 0;
    std::int32_t perfect = 0;
    std::int32_t race_no = -1;
    std::int32_t chance = 0;
    std::int32_t traffic = 0;

    template <typename F>
    void VisitFields(F&& f) {
      f("no", no);
      f("mapname", mapname);
      f("ninjin", ninjin);
      f("coin", coin);
      f("perfect", perfect);
      f("race_no", race_no);
      f("chance", chance);
      f("traffic", traffic);
    }
  };

  struct RACE_RECORD {
    std::int32_t race_no = -1;
    std::string mapname;
    std::string product_id;
    std::int32_t race_type = -1;
    std::int32_t view_no = -1;
    std::int32_t need_coin = 0;
    std::int32_t level = -1;
    std::string car_id;
    std::int32_t ground = 0;

    template <typename F>
    void VisitFields(F&& f) {
      f("race_no", race_no);
      f("mapname", mapname);
      f("product_id", product_id);
      f("race_type", race_type);
      f("view_no", view_no);
      f("need_coin", need_coin);
      f("level", level);
      f("car_id", car_id);
      f("ground", ground);
    }
  };

  struct RACE_LEVEL {
    std::int32_t level = 0;
    Array<std::int32_t> car_levels = std::vector<std::int32_t>{};

    template <typename F>
    void VisitFields(F&& f) {
      f("level", level);
      f("car_levels", car_levels);
    }
  };

  struct RACE_PLAYER_PARAM {
    Array<std::int32_t> p = std::vector<std::int32_t>{0, 0, 0, 0};

    template <typename F>
    void VisitFields(F&& f) {
      f("p", p);
    }
  };

  struct QUIZ_RECORD {
    std::string question;
    std::string answer0;
    std::string answer1;
    std::string answer2;
    std::string answer3;
    std::int32_t answerIndex = 0;

    template <typename F>
    void VisitFields(F&& f) {
      f("question", question);
      f("answer0", answer0);
      f("answer1", answer1);
      f("answer2", answer2);
      f("answer3", answer3);
      f("answerIndex", answerIndex);
    }
  };

  // The three photo records are separate types with the same fields.
  struct WOOLIEPHOTO_FRAME_RECORD {
    std::string id;
    std::string uniq;
    std::string model;
    std::int32_t openType = 0;
    std::int32_t notice = 0;

    template <typename F>
    void VisitFields(F&& f) {
      f("id", id);
      f("uniq", uniq);
      f("model", model);
      f("openType", openType);
      f("notice", notice);
    }
  };

  struct WOOLIEPHOTO_DECO_RECORD {
    std::string id;
    std::string uniq;
    std::string model;
    std::int32_t openType = 0;
    std::int32_t notice = 0;

    template <typename F>
    void VisitFields(F&& f) {
      f("id", id);
      f("uniq", uniq);
      f("model", model);
      f("openType", openType);
      f("notice", notice);
    }
  };

  struct WOOLIEPHOTO_GAME_BG_RECORD {
    std::string id;
    std::string uniq;
    std::string model;
    std::int32_t openType = 0;
    std::int32_t notice = 0;

    template <typename F>
    void VisitFields(F&& f) {
      f("id", id);
      f("uniq", uniq);
      f("model", model);
      f("openType", openType);
      f("notice", notice);
    }
  };

  struct GOODFRIEND_RECORD {
    std::string car_id;
    Array<std::string> human_id_list = std::vector<std::string>{};

    template <typename F>
    void VisitFields(F&& f) {
      f("car_id", car_id);
      f("human_id_list", human_id_list);
    }
  };

  struct DATA {
    Array<WOOLIE_RECORD> woolie_list;
    Array<HUMAN_RECORD> human_list;
    std::optional<BOOK_LIST> book_list;
    std::int32_t loop_stage_index = 0;
    Array<STAGE_RECORD> stage_list;
    Array<RACE_RECORD> race_list;
    Array<std::int32_t> race_coins;
    Array<RACE_LEVEL> race_level;
    Array<RACE_PLAYER_PARAM> race_player_param_list;
    Array<std::int32_t> friendship_exp_list;
    std::int32_t ninjin_price = 300;
    Array<std::int32_t> first_quiz = std::vector<std::int32_t>{-100, 1};
    Array<QUIZ_RECORD> quiz_list;
    Array<WOOLIEPHOTO_FRAME_RECORD> wooliephoto_frame_list;
    Array<WOOLIEPHOTO_DECO_RECORD> wooliephoto_deco_list;
    Array<WOOLIEPHOTO_GAME_BG_RECORD> wooliephoto_game_bg_list;
    Array<GOODFRIEND_RECORD> goodfriend_list;

    template <typename F>
    void VisitFields(F&& f) {
      f("woolie_list", woolie_list);
      f("human_list", human_list);
      f("book_list", book_list);
      f("loop_stage_index", loop_stage_index);
      f("stage_list", stage_list);
      f("race_list", race_list);
      f("race_coins", race_coins);
      f("race_level", race_level);
      f("race_player_param_list", race_player_param_list);
      f("friendship_exp_list", friendship_exp_list);
      f("ninjin_price", ninjin_price);
      f("first_quiz", first_quiz);
      f("quiz_list", quiz_list);
      f("wooliephoto_frame_list", wooliephoto_frame_list);
      f("wooliephoto_deco_list", wooliephoto_deco_list);
      f("wooliephoto_game_bg_list", wooliephoto_game_bg_list);
      f("goodfriend_list", goodfriend_list);
    }
  };

  DATA data;

  // Reads the definition from JSON text into `data`, replacing it. Absent fields keep their
  // construction values. Throws DataFormatError naming what is wrong; `data` then stays as it
  // was.
  void Load(const std::string& json_text);

  // The index into data.stage_list for an endless stage counter: the stages are played once in
  // order, then the counter cycles through loop_stage_index ... the last stage for ever.
  // Throws std::logic_error when the stage list has not been loaded.
  int CalcStageIndex(int in_index) const;
};
