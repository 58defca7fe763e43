-- Company database: the server functions that fill supplier orders from
-- other documents.

set client_min_messages = warning;

-- ---------------------------------------------------------------------------
-- Lines of a supplier order from the open customer orders ticked in the
-- connection's temp_doc_sursa: one order line per customer-order line that
-- no supplier-order line names as its source yet (never cumulated), each
-- naming its source line in *_initial. The price is the supplier's for the
-- article, in the order's currency (lei for a Lei order), when the supplier
-- has one. Returns the number of lines made.
-- ---------------------------------------------------------------------------
create or replace function o_gen_poz_doc_cmd_f_necumulat_din_cmd_c_furnizor_unic(
    pdatadoc date, ptipdoc text, pnrdoc text, ppartener text, pemitent text, out nr_pozitii integer)
language plpgsql
as $$
declare
    lscv integer;
    lmoneda text;
begin
    select d.moneda into lmoneda from doc d
     where d.data_doc = pdatadoc and d.tip_doc = ptipdoc and d.nr_doc = pnrdoc;
    if not found then
        raise exception 'Comanda % % din % nu exista', ptipdoc, pnrdoc, to_char(pdatadoc, 'dd.mm.yyyy');
    end if;
    select coalesce(max(scv), 0) into lscv from doc_poz
     where data_doc = pdatadoc and tip_doc = ptipdoc and nr_doc = pnrdoc;

    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, um, cant, pret, proc_tva,
                         com_int, loc, data_doc_initial, tip_doc_initial, nr_doc_initial, scv_initial,
                         ultima_modif_emitent, ultima_modif_data)
    select pdatadoc, ptipdoc, pnrdoc, lscv + row_number() over (order by c.data_doc, c.nr_doc, c.scv)::integer,
           c.articol, c.detaliu_articol, c.um, c.cant,
           case when coalesce(lmoneda, 'Lei') = 'Lei' then pa.pret_la_furnizor_lei else pa.pret_la_furnizor end,
           case when c.proc_tva is not null then o_cota_tva_preluata(c.proc_tva, c.data_doc, pdatadoc, a.gr_tva)
                else o_cota_tva_preluata(a.proc_tva, current_date, pdatadoc, a.gr_tva, format('Articolul %s', a.articol)) end, c.com_int, c.loc, c.data_doc, c.tip_doc, c.nr_doc, c.scv,
           pemitent, localtimestamp
      from temp_doc_sursa t
      join doc_poz c on c.data_doc = t.data_doc and c.tip_doc = t.tip_doc and c.nr_doc = t.nr_doc
      left join articol a on a.articol = c.articol
      left join partener_articol pa on pa.partener = ppartener and pa.articol = c.articol
     where t.selectat
       and not exists (select 1 from doc_poz f
                        where f.tip_doc = 'Cmd_F' and f.data_doc_initial = c.data_doc
                          and f.tip_doc_initial = c.tip_doc and f.nr_doc_initial = c.nr_doc
                          and f.scv_initial = c.scv)
     order by c.data_doc, c.nr_doc, c.scv;
    get diagnostics nr_pozitii = row_count;
end;
$$;

-- ---------------------------------------------------------------------------
-- The lines of one order, with their components, copied after the last line
-- of another: a copy of the detail, not a delivery from it, so the copies
-- name no source line. Returns the number of lines copied.
-- ---------------------------------------------------------------------------
create or replace function o_gen_copiere_subnivele_doc(
    pdata_doc_initial date, ptip_doc_initial text, pnr_doc_initial text,
    pdata_doc date, ptip_doc text, pnr_doc text)
returns integer
language plpgsql
as $$
declare
    lscv integer;
    lcount integer;
begin
    if not exists (select 1 from doc where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc) then
        raise exception 'Documentul % % din % nu exista', ptip_doc, pnr_doc, to_char(pdata_doc, 'dd.mm.yyyy');
    end if;
    select coalesce(max(scv), 0) into lscv from doc_poz
     where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc;

    create temp table if not exists temp_copiere_subnivele (scv_sursa integer, scv integer) on commit drop;
    delete from temp_copiere_subnivele;
    insert into temp_copiere_subnivele (scv_sursa, scv)
    select s.scv, lscv + row_number() over (order by s.scv)::integer
      from doc_poz s
     where s.data_doc = pdata_doc_initial and s.tip_doc = ptip_doc_initial and s.nr_doc = pnr_doc_initial;
    get diagnostics lcount = row_count;

    insert into doc_poz (data_doc, tip_doc, nr_doc, scv, articol, detaliu_articol, detaliu_text, um, cant, pret,
                         proc_tva, com_int, loc, activitate, capitol_bugetar, lot, data_expirare, acciza_id,
                         val_lei_acciza, ultima_modif_data)
    select pdata_doc, ptip_doc, pnr_doc, m.scv, s.articol, s.detaliu_articol, s.detaliu_text, s.um, s.cant, s.pret,
           s.proc_tva, s.com_int, s.loc, s.activitate, s.capitol_bugetar, s.lot, s.data_expirare, s.acciza_id,
           s.val_lei_acciza, localtimestamp
      from doc_poz s
      join temp_copiere_subnivele m on m.scv_sursa = s.scv
     where s.data_doc = pdata_doc_initial and s.tip_doc = ptip_doc_initial and s.nr_doc = pnr_doc_initial;

    insert into doc_poz_component (data_doc, tip_doc, nr_doc, scv, scv_component, articol, detaliu_articol, um, cant,
                                   nr_luni_garantie)
    select pdata_doc, ptip_doc, pnr_doc, m.scv, c.scv_component, c.articol, c.detaliu_articol, c.um, c.cant,
           c.nr_luni_garantie
      from doc_poz_component c
      join temp_copiere_subnivele m on m.scv_sursa = c.scv
     where c.data_doc = pdata_doc_initial and c.tip_doc = ptip_doc_initial and c.nr_doc = pnr_doc_initial;
    return lcount;
end;
$$;

-- ---------------------------------------------------------------------------
-- The components of an article as the components of one order line: one
-- component per line of articol_component, its quantity per article times
-- the line's quantity, numbered after the line's last component. Nothing
-- for an empty article. Returns the number of components made.
-- ---------------------------------------------------------------------------
create or replace function o_gen_generare_componenta(
    particol text, pdata_doc date, ptip_doc text, pnr_doc text, pscv integer)
returns integer
language plpgsql
as $$
declare
    lcant double precision;
    lnext integer;
    lcount integer;
begin
    if coalesce(particol, '') = '' then
        return 0;
    end if;
    select p.cant into lcant from doc_poz p
     where p.data_doc = pdata_doc and p.tip_doc = ptip_doc and p.nr_doc = pnr_doc and p.scv = pscv;
    if not found then
        raise exception 'Pozitia % a documentului % % nu exista', pscv, ptip_doc, pnr_doc;
    end if;
    select coalesce(max(scv_component), 0) into lnext from doc_poz_component
     where data_doc = pdata_doc and tip_doc = ptip_doc and nr_doc = pnr_doc and scv = pscv;
    insert into doc_poz_component (data_doc, tip_doc, nr_doc, scv, scv_component, articol, um, cant)
    select pdata_doc, ptip_doc, pnr_doc, pscv, lnext + row_number() over (order by c.scv)::integer,
           left(c.articol_component, 80), left(a.um, 4), c.cant * coalesce(lcant, 1)
      from articol_component c
      left join articol a on a.articol = c.articol_component
     where c.articol = particol
     order by c.scv;
    get diagnostics lcount = row_count;
    return lcount;
end;
$$;
