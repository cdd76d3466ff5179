#pragma once
/* Intrusive circular doubly linked list; a head is a node whose pointers point to itself when
 * the list is empty. Every call returns 0, or -1 for a null argument. */
#ifdef __cplusplus
extern "C" {
#endif

typedef struct pear_list {
    struct pear_list *next;
    struct pear_list *prev;
} pear_list_t;

int pear_list_head_init(pear_list_t *node);
/* Links node in right after position. */
int pear_list_add_next(pear_list_t *node, pear_list_t *position);
/* Links node in right before position. */
int pear_list_add_prev(pear_list_t *node, pear_list_t *position);
/* Joins the node's neighbours and leaves the node alone, pointing to itself. */
int pear_list_del(pear_list_t *node);

#ifdef __cplusplus
}
#endif
