/*
 * Splices nodes into and out of circular lists by rewiring the four neighbouring pointers; there
 * is no separate head type, so any node can serve as position.
 */
#include "pear_list.h"

#include <stddef.h>

int pear_list_head_init(pear_list_t *node)
{
    if (!node)
        return -1;
    node->next = node;
    node->prev = node;
    return 0;
}

int pear_list_add_next(pear_list_t *node, pear_list_t *position)
{
    if (!node || !position)
        return -1;
    /* The node's own pointers are set before its neighbours' pointers, so position->next still
       holds the old successor when it is read. */
    node->prev = position;
    node->next = position->next;
    position->next->prev = node;
    position->next = node;
    return 0;
}

int pear_list_add_prev(pear_list_t *node, pear_list_t *position)
{
    if (!node || !position)
        return -1;
    node->next = position;
    node->prev = position->prev;
    position->prev->next = node;
    position->prev = node;
    return 0;
}

int pear_list_del(pear_list_t *node)
{
    if (!node)
        return -1;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = node;
    node->prev = node;
    return 0;
}
