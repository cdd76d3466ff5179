/* The Set actions whose integers go to int_value1.. in argument order, one definition per row
 * of the action list. */
#include "kes_gnxp2_cmd_internal.h"
#include "kes_gnxp2_set_list.h"

/* Opens a generated setter. It checks the handle, then declares req and fills it through
   set_request with the row's action, leaving req in scope for the lines that follow. */
#define SET_BEGIN(action)                                                                         \
    CMD_HANDLE_CHECK(handle);                                                                     \
    NV_RequestSet req;                                                                            \
    set_request(&req, action)
/* Sends the filled request through kes_gnxp2_client_set and returns its result, whether async or
   not. */
#define SET_END return kes_gnxp2_client_set(handle, &req, async)

/* A row with count 0 gives kes_gnxp2_client_<name>(handle, async), which sends the action with
   nothing set beyond what set_request fills. */
#define SET_0(name, action)                                                                       \
    int kes_gnxp2_client_##name(void *handle, bool async)                                         \
    {                                                                                             \
        SET_BEGIN(action);                                                                        \
        SET_END;                                                                                  \
    }
/* Each SET_n adds n int parameters before async and stores them in int_value1 to int_value n, in
   order. For example, a row with count 2 gives (handle, v1, v2, async). */
#define SET_1(name, action)                                                                       \
    int kes_gnxp2_client_##name(void *handle, int v1, bool async)                                 \
    {                                                                                             \
        SET_BEGIN(action);                                                                        \
        req.int_value1 = v1;                                                                      \
        SET_END;                                                                                  \
    }
/* Two values, going to int_value1 and int_value2. */
#define SET_2(name, action)                                                                       \
    int kes_gnxp2_client_##name(void *handle, int v1, int v2, bool async)                         \
    {                                                                                             \
        SET_BEGIN(action);                                                                        \
        req.int_value1 = v1;                                                                      \
        req.int_value2 = v2;                                                                      \
        SET_END;                                                                                  \
    }
/* Three values, going to int_value1 through int_value3. */
#define SET_3(name, action)                                                                       \
    int kes_gnxp2_client_##name(void *handle, int v1, int v2, int v3, bool async)                 \
    {                                                                                             \
        SET_BEGIN(action);                                                                        \
        req.int_value1 = v1;                                                                      \
        req.int_value2 = v2;                                                                      \
        req.int_value3 = v3;                                                                      \
        SET_END;                                                                                  \
    }
/* Four values, going to int_value1 through int_value4. */
#define SET_4(name, action)                                                                       \
    int kes_gnxp2_client_##name(void *handle, int v1, int v2, int v3, int v4, bool async)         \
    {                                                                                             \
        SET_BEGIN(action);                                                                        \
        req.int_value1 = v1;                                                                      \
        req.int_value2 = v2;                                                                      \
        req.int_value3 = v3;                                                                      \
        req.int_value4 = v4;                                                                      \
        SET_END;                                                                                  \
    }
/* Five values, the most any row can take, going to int_value1 through int_value5. */
#define SET_5(name, action)                                                                       \
    int kes_gnxp2_client_##name(void *handle, int v1, int v2, int v3, int v4, int v5,             \
                                bool async)                                                       \
    {                                                                                             \
        SET_BEGIN(action);                                                                        \
        req.int_value1 = v1;                                                                      \
        req.int_value2 = v2;                                                                      \
        req.int_value3 = v3;                                                                      \
        req.int_value4 = v4;                                                                      \
        req.int_value5 = v5;                                                                      \
        SET_END;                                                                                  \
    }

/* The row's count is pasted into a macro name, so it must be a literal 0 to 5. Any other count
   names a macro that does not exist, and the build fails. */
#define DEFINE_SETTER(name, action, count) SET_##count(name, action)
/* Expands every row of the list into one function definition at file scope. Two rows with the same
   name would be a redefinition error. */
KES_GNXP2_SET_LIST(DEFINE_SETTER)
