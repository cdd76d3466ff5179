/* Paged record search on the command handle, and playback control on a playback sub-handle. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kes_gnxp2_cmd_internal.h"

#define TIMEOUT GNXP2_EXCHANGE_TIMEOUT_MS
/* The page size asked of the device, and also the most entries taken from any single answer. */
enum { PAGE = 64 };

static int search_pages(void *handle, int chan, int stream, int fileType, int startTime,
                        int endTime, S_RECORD_FILEINFO *files, int capacity, int *refused,
                        int *code);

/* Returns the entry count, a negative exchange error, or, when the device refused a page, the
   device's result code. */
int kes_gnxp2_client_search_record(void *handle, int chan, int stream, int fileType,
                                   int startTime, int endTime, S_RECORD_FILEINFO *files,
                                   int capacity)
{
    int refused = 0, code = 0;
    int ret = search_pages(handle, chan, stream, fileType, startTime, endTime, files, capacity,
                           &refused, &code);
    return refused ? code : ret;
}

/* Same search, but a device refusal returns -1 and puts the device's code in *device_result. Any
   other outcome stores 0 there. */
int kes_gnxp2_client_search_record_ex(void *handle, int chan, int stream, int fileType,
                                      int startTime, int endTime, S_RECORD_FILEINFO *files,
                                      int capacity, int *device_result)
{
    int refused = 0, code = 0;
    int ret = search_pages(handle, chan, stream, fileType, startTime, endTime, files, capacity,
                           &refused, &code);
    if (device_result)
        *device_result = refused ? code : 0;
    return refused ? -1 : ret;
}

/* The entries written, or -1; a page the device refused sets *refused and its code. */
static int search_pages(void *handle, int chan, int stream, int fileType, int startTime,
                        int endTime, S_RECORD_FILEINFO *files, int capacity, int *refused,
                        int *code)
{
    GC_FAIL_IF(handle == NULL);
    /* chan becomes a single bit of a 32-bit mask, taken modulo 32. For example, chan 33 gives bit
       1, which is mask 2. */
    GC_FAIL_IF(chan < 0); /* a negative shift below */
    GC_FAIL_IF(files == NULL || capacity <= 0);
    NV_RequestSearchRec req = {(int)(1u << (chan % 32)), stream, fileType, startTime, endTime,
                               PAGE, 0};
    int count = 0, ntotal = 0, nfiles = 0;
    static const NV_ResponseSearchRec zero;
    /* The answer record lives on the heap and is reset to zeros before each page is asked for. */
    NV_ResponseSearchRec *rsp = malloc(sizeof *rsp);
    GC_FAIL_IF(rsp == NULL);
    /* A device may answer pages of any size up to 64. Every page that goes on brings at least
     * one entry and the count stays below the capacity, so the loop ends within capacity pages
     * even against a device whose ntotal runs ahead of what it sends. */
    while (count < capacity) {
        *rsp = zero;
        int ret = kes_gnxp2_client_send_recv_message(handle, 100402, &req, sizeof req, rsp,
                                                     sizeof *rsp, false, TIMEOUT);
        /* A negative exchange return is passed straight back with no refusal flag. A completed
           exchange with a non-OK result marks the search as refused and keeps the device's code. */
        if (ret < 0 || rsp->result != RESULT_COMMON_OK) {
            /* The result is read out before the record is freed. */
            int result = rsp->result;
            KES_LOG(0, GC_TAG, "ret[%d] rsp.result[%d]", ret, result);
            free(rsp);
            if (ret < 0)
                return ret;
            *refused = 1;
            *code = result;
            return -1;
        }
        ntotal = rsp->ntotal;
        /* The count the device claims is clamped into 0..64. For example, 100 becomes 64 and -5
           becomes 0, so the copy never reads past the page. */
        nfiles = rsp->nfiles < 0 ? 0 : (rsp->nfiles > PAGE ? PAGE : rsp->nfiles);
        /* The copy stops at the caller's capacity as well. For example, with capacity 100 and full
           pages, the first page gives 64 entries, the second gives 36, and the loop ends. */
        for (int i = 0; i < nfiles && count < capacity; i++)
            files[count++] = rsp->files[i];
        /* The offset moves by the page's clamped entry count, not by how many entries were copied.
           Each next request therefore asks past everything this page held. */
        req.nRecordCnt += nfiles;
        /* A page without entries would be asked again for ever. */
        if (nfiles == 0 || count >= ntotal)
            break;
    }
    /* Fewer than the device holds: say why, the caller sees only the count. */
    if (count < ntotal)
        KES_LOG(nfiles == 0 ? 1 : 3, GC_TAG, "search ended short count[%d] ntotal[%d] capacity[%d]%s",
                count, ntotal, capacity, nfiles == 0 ? " empty page" : "");
    /* Reached when a page was empty, when ntotal was reached, or when capacity was filled. Any
       shortfall against ntotal was logged just above, at warning level only for an empty page. */
    free(rsp);
    return count;
}

/* Request 100404 on the playback sub-handle. Success returns 0. A non-positive exchange return is
   passed through as it is, and otherwise the device's result code is returned. */
static int playback_control(void *playback_handle, const NV_RequestPlayback *req)
{
    GC_FAIL_IF(playback_handle == NULL);
    NV_ResponsePlayback rsp_pb = {0};
    int ret = kes_gnxp2_client_send_recv_message(playback_handle, 100404, req, sizeof *req,
                                                 &rsp_pb, sizeof rsp_pb, false, TIMEOUT);
    if (ret > 0 && rsp_pb.result == RESULT_COMMON_OK)
        return 0;
    KES_LOG(0, GC_TAG, "ret[%d] rsp_pb.result[%d]", ret, rsp_pb.result);
    return ret <= 0 ? ret : rsp_pb.result;
}

/* Every field except action, speed and seek time stays zero. */
static int simple_action(void *playback_handle, int action, int speed, int seek_time)
{
    NV_RequestPlayback req;
    memset(&req, 0, sizeof req);
    req.action = action;
    req.speed = speed;
    req.seek_time = seek_time;
    return playback_control(playback_handle, &req);
}

/* A name that does not fit in the request together with its terminator is refused before anything
   is sent. */
static int file_action(void *playback_handle, int action, int chan, const char *filename,
                       int start_time, int stop_time)
{
    NV_RequestPlayback req;
    memset(&req, 0, sizeof req);
    /* A cut name would ask for another file: refused. */
    GC_FAIL_IF(filename == NULL || strlen(filename) >= sizeof req.filename);
    req.chan = chan;
    snprintf(req.filename, sizeof req.filename, "%s", filename);
    req.file_start_time = start_time;
    req.file_stop_time = stop_time;
    req.action = action;
    return playback_control(playback_handle, &req);
}

int kes_gnxp2_client_start_playback_byfile(void *h, int chan, const char *filename,
                                           int start_time, int stop_time)
{
    /* Action 1, with the file name and time range filled in by file_action. */
    return file_action(h, 1, chan, filename, start_time, stop_time);
}

int kes_gnxp2_client_start_download_byfile(void *h, int chan, const char *filename,
                                           int start_time, int stop_time)
{
    /* Action 10 uses the same file fields as playback. */
    return file_action(h, 10, chan, filename, start_time, stop_time);
}

/* Each wrapper below is a single action code, with zeros wherever that action takes no speed or
   seek time. */
int kes_gnxp2_client_pause_playback(void *h) { return simple_action(h, 3, 0, 0); }
int kes_gnxp2_client_continue_playback(void *h) { return simple_action(h, 4, 0, 0); }
int kes_gnxp2_client_locate_playback(void *h, int seek_time) { return simple_action(h, 5, 0, seek_time); }
int kes_gnxp2_client_fast_playback(void *h, int speed) { return simple_action(h, 6, speed, 0); }
int kes_gnxp2_client_slow_playback(void *h, int speed) { return simple_action(h, 7, speed, 0); }
int kes_gnxp2_client_back_playback(void *h) { return simple_action(h, 8, 0, 0); }
int kes_gnxp2_client_normal_playback(void *h) { return simple_action(h, 9, 0, 0); }
int kes_gnxp2_client_stop_download_byfile(void *h) { return simple_action(h, 11, 0, 0); }
int kes_gnxp2_client_step_playback(void *h) { return simple_action(h, 12, 0, 0); }
